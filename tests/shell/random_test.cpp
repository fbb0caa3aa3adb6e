/*
 * Checks the game's random numbers against the C library's: both sides get the same seed and must
 * then give the same numbers in the same order. RandomSequence objects are drawn into vectors and
 * compared whole, while seedRandom and randomBelow run in step with srand and rand, draw by draw.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "shell/random.h"
#include "shell/random_sequence.h"

namespace {

// The C library's own numbers after srand(seed).
std::vector<int> libraryNumbers(unsigned seed, int count) {
    // Resets state the whole process shares, so the result does not depend on what was drawn
    // before.
    std::srand(seed);
    std::vector<int> numbers(count);
    for (int& n : numbers) n = std::rand();
    return numbers;
}

std::vector<int> sequenceNumbers(RandomSequence& sequence, int count) {
    std::vector<int> numbers(count);
    for (int& n : numbers) n = sequence.next();
    return numbers;
}

}  // namespace

TEST(RandomSequence, GivesTheLibrarySequenceForEverySeed) {
    // The edges of the seeding arithmetic (0, the signed wrap at 2^31, the constants of its modulus), then
    // seeds spread over the whole range.
    std::vector<unsigned> seeds{0u, 1u, 2u, 3u, 42u, 16807u, 127773u, 127774u, 2147483646u, 2147483647u,
                                2147483648u, 2147483649u, 4000000000u, UINT_MAX - 1, UINT_MAX};
    // The unsigned product wraps modulo 2^32: i = 1 gives 2654435768, i = 2 gives 1013904233.
    for (unsigned i = 0; i < 400; ++i) seeds.push_back(i * 2654435761u + 7u);
    RandomSequence sequence;
    for (unsigned seed : seeds) {
        sequence.seed(seed);
        ASSERT_EQ(sequenceNumbers(sequence, 2000), libraryNumbers(seed, 2000)) << "seed " << seed;
    }
}

TEST(RandomSequence, StaysWithTheLibraryOverALongRun) {
    RandomSequence sequence;
    sequence.seed(12345);
    EXPECT_EQ(sequenceNumbers(sequence, 1'000'000), libraryNumbers(12345, 1'000'000));
}

TEST(RandomSequence, UnseededItStartsAsTheLibraryDoesAfterSeedOne) {
    RandomSequence fresh;
    EXPECT_EQ(sequenceNumbers(fresh, 500), libraryNumbers(1, 500));
}

TEST(RandomSequence, ReseedingStartsOverWhereverTheSequenceStands) {
    RandomSequence sequence;
    sequence.seed(9);
    // The numbers are dropped; the call moves the sequence 777 steps on.
    sequenceNumbers(sequence, 777);
    sequence.seed(9);
    EXPECT_EQ(sequenceNumbers(sequence, 100), libraryNumbers(9, 100));
}

TEST(GameRandom, SeedRandomAndRandomBelowAreSrandAndRandModuloN) {
    for (unsigned seed : {1u, 5u, 2024u, 3000000000u}) {
        seedRandom(seed);
        std::srand(seed);
        // No reseeding between values of n: a missing or extra draw, even for n = 1, would shift
        // the later comparisons.
        for (int n : {1, 2, 7, 100, 200, 1536, 1 << 20, INT_MAX}) {
            for (int i = 0; i < 50; ++i) ASSERT_EQ(randomBelow(n), std::rand() % n) << "seed " << seed << " n " << n;
        }
    }
}
