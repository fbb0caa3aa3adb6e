/*
 * Checks the text form of pad bindings and pad GUIDs by writing values out and reading them back.
 * A slot has room for two controls, with pad::none in an unused place, and its text has one word
 * for each control. The readers return false on damaged text and leave the caller's value as it
 * was.
 */
#include "input/pad_binding_text.h"

#include <gtest/gtest.h>

#include "support/virtual_pad.h"

namespace {

using Slot = PadBindings::Slot;

}  // namespace

TEST(PadBindingText, EveryDefaultSlotAndBoundControlRoundTrips) {
    const PadBindings defaults;
    const std::pair<Slot, const char*> slots[] = {
        {defaults.jump, "a dpup"},
        {defaults.left, "dpleft -leftx"},
        {defaults.right, "dpright +leftx"},
        {defaults.weaponUp, "rightshoulder"},
        {defaults.fire, "righttrigger x"},
        {Slot{pad::rightStickDown, pad::none}, "+righty"},
        {Slot{pad::leftTrigger, pad::none}, "lefttrigger"},
    };
    for (const auto& [slot, text] : slots) {
        EXPECT_EQ(slotText(slot), text);
        // Both places start out filled, so reading a single word must also reset the second place
        // to pad::none.
        Slot read{pad::y, pad::y};
        ASSERT_TRUE(readSlot(text, read)) << text;
        EXPECT_EQ(read, slot) << text;
    }
    for (int control = 0; control < pad::count; ++control) {
        const Slot slot{control, pad::none};
        const std::string text = slotText(slot);
        // A control without a text form has nothing to read back.
        if (text.empty()) continue;
        Slot read;
        ASSERT_TRUE(readSlot(text, read)) << text;
        EXPECT_EQ(read, slot);
    }
}

TEST(PadBindingText, DamagedSlotsAreRefusedAndLeaveTheSlotAlone) {
    // A stick axis needs its sign, so "leftx" is refused where "-leftx" is read, and a button
    // takes none, so "+a" is refused. One bad word or a third control spoils the whole slot.
    const char* damaged[] = {"", "   ", "a b x", "jump", "A", "leftx", "+a", "a\tb", "dpup,a", "righttrigger 7"};
    for (const char* text : damaged) {
        Slot slot{pad::b, pad::none};
        EXPECT_FALSE(readSlot(text, slot)) << '"' << text << '"';
        EXPECT_EQ(slot, (Slot{pad::b, pad::none})) << text;
    }
    Slot spaced;
    ASSERT_TRUE(readSlot("  a   dpup ", spaced));
    EXPECT_EQ(spaced, (Slot{pad::a, pad::dpadUp}));
}

TEST(PadBindingText, AGuidIsThirtyTwoHexadecimalDigits) {
    // This test has no fixture, so it clears the devices itself before plugging in a pad.
    resetDevices();
    VirtualPad pad;
    const platform::PadGuid guid = platform::padGuid(pad.id);
    const std::string text = guidText(guid);
    EXPECT_EQ(text.size(), 32u);
    platform::PadGuid read{};
    ASSERT_TRUE(readGuid(text, read));
    EXPECT_EQ(read, guid);
    for (const char* bad : {"", "0300", "0300000000000000000000000000000g", "03000000000000000000000000000000ff",
                            " 3000000000000000000000000000000"}) {
        platform::PadGuid kept = guid;
        EXPECT_FALSE(readGuid(bad, kept)) << bad;
        EXPECT_EQ(kept, guid);
    }
    EXPECT_EQ(guidText(platform::PadGuid{}), "");
}
