/*
 * Runs shownWord over a table of words and results, to show that its limit counts characters, not
 * bytes.
 */
#include "shell/shown_word.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShownWord, KeepsSixtyCharactersAndCutsALongerWordWithAnEllipsis) {
    const std::string e = "é";  // two bytes in UTF-8
    const std::string sixtyA(60, 'a');
    std::string sixtyAccents;
    for (int i = 0; i < 60; ++i) sixtyAccents += e;
    struct Case {
        std::string word;
        std::string shown;
    };
    // Sixty accents take 120 bytes and stay whole. 59 letters and two accents make 61 characters,
    // so the last accent gives way to the ellipsis.
    const Case cases[] = {
        {"", ""},
        {"many", "many"},
        {sixtyA, sixtyA},
        {std::string(61, 'a'), sixtyA + "…"},
        {std::string(5000, 'a'), sixtyA + "…"},
        {sixtyAccents, sixtyAccents},
        {sixtyAccents + e, sixtyAccents + "…"},
        {std::string(59, 'a') + e + e, std::string(59, 'a') + e + "…"},
    };
    for (const Case& c : cases) EXPECT_EQ(shownWord(c.word), c.shown) << c.word.size() << " bytes";
}
