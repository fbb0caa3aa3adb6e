/*
 * Checks that key codes and key names lead to each other, that a modifier without a side stands
 * for either side, and that the default keys of the two players clash neither with each other nor
 * with the keys a match keeps. A code of 0 means no key, both for a scancode without one and for a
 * name that is not known. matchKeyReason() returns null for a key that players may use.
 */
#include "input/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "input/controls.h"
#include "platform/key_codes.h"
#include "platform/key_map.h"

namespace {

// The same number as SDL_NUM_SCANCODES, the bound of SDL's scancodes.
constexpr int scancodeCount = 512;

// A set merges equal keys, so fewer than six entries mean that one key serves two actions.
std::set<int> keysOf(const Controls& c) { return {c.jump, c.left, c.right, c.weaponUp, c.weaponDown, c.fire}; }

}  // namespace

TEST(KeyNames, EveryKeyTheKeyboardDeliversHasADrawableNameThatLeadsBackToIt) {
    std::set<std::string> names;
    for (int scancode = 0; scancode < scancodeCount; ++scancode) {
        const int key = virtualKeyFromScancode(scancode);
        if (key == 0) continue;
        SCOPED_TRACE(key);
        const char* name = keyName(key);
        ASSERT_NE(name, nullptr);
        for (const char* c = name; *c != '\0'; ++c) {
            EXPECT_TRUE((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == ' ') << name;
        }
        // Leading back to the same key also proves that no two keys share a name, as one of them
        // would fail here.
        EXPECT_EQ(keyFromName(name), key);
        names.insert(name);
    }
    // The set counts different names, so several scancodes that give the same key count once.
    EXPECT_GT(names.size(), 90u);
}

TEST(KeyNames, NamesAsAPersonWritesThem) {
    const struct {
        const char* name;
        int key;
    } cases[] = {
        {"keypad 8", vk::numpad8}, {"insert", vk::insert}, {"w", vk::letterA + 22}, {"7", vk::digit0 + 7},
        {"f12", vk::f1 + 11},      {"page up", vk::pageUp}, {"space", vk::space},  {"pause", vk::pause},
        {"", 0},                   {"W", 0},                {"keypad 10", 0},      {"flurb", 0},
        {" w", 0},
        {"left ctrl", vk::leftControl}, {"right ctrl", vk::rightControl}, {"left shift", vk::leftShift},
        {"right shift", vk::rightShift}, {"left alt", vk::leftAlt},     {"right alt", vk::rightAlt},
        {"left super", vk::leftLogo},   {"right super", vk::rightLogo},
        // The side-less names of older files still read, as either side.
        {"control", vk::control},       {"shift", vk::shift},           {"alt", vk::alt},
    };
    // Names are matched exactly: a capital letter or a leading space gives 0. Letters and digits
    // are counted from the first one, so vk::letterA + 22 is w.
    for (const auto& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << '"' << c.name << '"';
    EXPECT_STREQ(shownKeyName(0), "none");
    // A code beyond the table is shown as "none", like 0, and is not looked up.
    EXPECT_STREQ(shownKeyName(vk::count + 5), "none");
    EXPECT_STREQ(shownKeyName(vk::home), "home");
    EXPECT_STREQ(shownKeyName(vk::rightControl), "right ctrl");
    EXPECT_STREQ(shownKeyName(vk::control), "control");
}

TEST(KeyNames, ASideLessModifierOverlapsBothSidesAndTheSidesNotEachOther) {
    // The side-less key stands first here and second in the next line, because the order must not
    // matter.
    EXPECT_TRUE(vk::keysOverlap(vk::control, vk::leftControl));
    EXPECT_TRUE(vk::keysOverlap(vk::rightControl, vk::control));
    EXPECT_TRUE(vk::keysOverlap(vk::alt, vk::alt));
    EXPECT_FALSE(vk::keysOverlap(vk::leftControl, vk::rightControl));
    EXPECT_FALSE(vk::keysOverlap(vk::control, vk::leftShift));
    EXPECT_FALSE(vk::keysOverlap(vk::shift, vk::rightAlt));
    EXPECT_FALSE(vk::keysOverlap(vk::letterA, vk::letterA + 1));
}

TEST(DefaultKeys, PlayerTwoSharesNoKeyWithPlayerOneAndNoneThatTwoPhysicalKeysShare) {
    const std::set<int> one = keysOf(Controls{});
    const std::set<int> two = keysOf(playerTwoControls());
    EXPECT_EQ(one.size(), 6u);
    EXPECT_EQ(two.size(), 6u);
    for (int key : two) {
        EXPECT_EQ(one.count(key), 0u) << keyName(key);
        EXPECT_TRUE(key != vk::shift && key != vk::control && key != vk::alt && key != vk::enter) << key;
        EXPECT_EQ(matchKeyReason(key), nullptr) << keyName(key);
    }
    const Controls p2 = playerTwoControls();
    EXPECT_STREQ(keyName(p2.jump), "w");
    EXPECT_STREQ(keyName(p2.fire), "space");
}

TEST(DefaultKeys, TheMatchKeepsEscapePauseAndTheKeyCardForItself) {
    for (int key : {vk::escape, vk::letterP, vk::pause, vk::f1}) EXPECT_NE(matchKeyReason(key), nullptr) << key;
    // Only F1 is kept back: vk::f1 + 1, which is F2, is free for players.
    for (int key : {vk::space, vk::letterA, vk::numpad8, vk::f1 + 1}) {
        EXPECT_EQ(matchKeyReason(key), nullptr) << key;
    }
}
