/*
 * Checks a reader that loads a file whole or not at all, under a size limit the caller gives. Its
 * answer has three parts that must agree: the result code, the text, and a fault in words that is
 * empty on success. Awkward files come from a shared table, ordinary ones are written around the
 * limit, and a /proc file stands for those whose size is not known beforehand.
 */
#include "platform/plain_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/hostile_files.h"

TEST(PlainFile, OnlyARegularFileWithinTheLimitIsRead) {
    ScratchDir dir;
    for (const HostileFile& hostile : hostileFiles) {
        const std::string path = dir.file(std::string("hostile-") + std::to_string(static_cast<int>(hostile.kind)));
        makeHostileFile(path, hostile.kind);
        // Starts out filled to show that a failed read clears the caller's text, so old content
        // cannot pass for the file's.
        std::string text = "left over", fault;
        const platform::FileRead read = platform::readPlainFile(path, 64 * 1024, text, fault);
        EXPECT_NE(read, platform::FileRead::whole) << hostile.what;
        EXPECT_NE(fault.find(hostile.says), std::string::npos) << hostile.what << ": " << fault;
        EXPECT_TRUE(text.empty()) << hostile.what;
        // plainFileFault gets only the path, without a limit, so a sparse file's size is no fault
        // to it, and a read error shows only on reading. For the other kinds it must already name
        // a fault.
        EXPECT_EQ(platform::plainFileFault(path).empty(), hostile.kind == HostileKind::sparse || hostile.kind == HostileKind::readError)
            << hostile.what;
    }
    struct Case {
        const char* what;
        std::size_t bytes;
        platform::FileRead read;
        const char* fault;
    };
    // The limit is inclusive: 1024 bytes pass and 1025 do not. An empty file is a success, told
    // from a failure by the result and not by the text.
    const Case cases[] = {
        {"empty", 0, platform::FileRead::whole, ""},
        {"exactly the limit", 1024, platform::FileRead::whole, ""},
        {"a byte over", 1025, platform::FileRead::tooLarge, "is larger than 1 KB"},
    };
    for (const Case& c : cases) {
        const std::string written(c.bytes, 'x');
        const std::string path = dir.write(c.what, written);
        std::string text, fault;
        EXPECT_EQ(platform::readPlainFile(path, 1024, text, fault), c.read) << c.what;
        EXPECT_EQ(fault, c.fault) << c.what;
        EXPECT_EQ(text, c.read == platform::FileRead::whole ? written : "") << c.what;
    }
    std::string text, fault;
    // A missing file has a result of its own, so a caller can tell it from one that exists but
    // cannot be used.
    EXPECT_EQ(platform::readPlainFile(dir.file("none"), 1024, text, fault), platform::FileRead::missing);
    EXPECT_EQ(fault, "does not exist");
}

TEST(PlainFile, AFileWhoseSizeTheSystemDoesNotGiveIsReadOnlyUpToTheLimit) {
    // /proc files say 0 bytes and hold more: read in steps, they stop one byte past the limit.
    std::string text, fault;
    ASSERT_EQ(platform::readPlainFile("/proc/self/maps", 1u << 20, text, fault), platform::FileRead::whole) << fault;
    // More than 100 bytes here is what makes the limit of 100 below certain to be passed.
    EXPECT_GT(text.size(), 100u);
    EXPECT_NE(text.find("\n"), std::string::npos);
    EXPECT_EQ(platform::readPlainFile("/proc/self/maps", 100, text, fault), platform::FileRead::tooLarge);
    EXPECT_EQ(fault, "is larger than 100 bytes");
}
