/*
 * Tests PerlPageRunner::run, which runs a script file with perl and returns its standard output,
 * or no value on failure. Failure cases are: perl is missing from PATH, the run outlasts its time
 * bound, the output passes its byte bound, or the abort function returns true. As the cases show,
 * Limits holds a time bound first and an output byte bound second.
 */
#include "net/PerlPageRunner.h"

#include <gtest/gtest.h>

#include "tests/support/core/TestHome.h"

namespace
{
    std::string writeScript (const juce::String& name, const juce::String& text)
    {
        auto file = velmora::test::getTestHome().getChildFile (name);
        // Written with LF line endings and no byte-order mark, so perl reads the text exactly as
        // given.
        file.replaceWithText (text, false, false, "\n");
        return file.getFullPathName().toStdString();
    }
}

TEST (PerlPageRunner, GivesTheScriptItsPathAsTheOnlyArgumentAndReturnsItsOutput)
{
    // The interpreter gets the path alone, so the script sees itself as $0 and no arguments.
    // A name a shell would act on must arrive unchanged.
    const auto path = writeScript ("odd name; $(x) 'q'.pl", "print scalar (@ARGV), '|', $0, \"|\\n\";\n");

    // Empty braces give the default limits.
    const auto output = PerlPageRunner::run (path, {});
    ASSERT_TRUE (output.has_value());
    EXPECT_EQ (*output, "0|" + path + "|\n");
}

TEST (PerlPageRunner, ReturnsNothingWhenPerlCannotRunOrOverruns)
{
    struct Case { const char* name; const char* script; PerlPageRunner::Limits limits; };

    // slow.pl flushes partial output, then sleeps past its 300 ms bound. loud.pl prints 5000 bytes
    // against a 4096-byte bound. In both cases the partial output is dropped.
    const Case cases[] =
    {
        { "slow.pl", "$| = 1; print 'partial'; sleep 30;", { 300, 1024 * 1024 } },
        { "loud.pl", "print 'x' x 5000;", { 5000, 4096 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (PerlPageRunner::run (writeScript (c.name, c.script), c.limits).has_value());
    }

    // Exactly at the output limit is still a page.
    const auto atLimit = PerlPageRunner::run (writeScript ("full.pl", "print 'x' x 4096;"), { 5000, 4096 });
    // 4096 bytes against a 4096 bound still succeeds, so the byte bound is inclusive.
    ASSERT_TRUE (atLimit.has_value());
    EXPECT_EQ (atLimit->size(), 4096u);

    // An abort request ends the wait.
    EXPECT_FALSE (PerlPageRunner::run (writeScript ("wait.pl", "sleep 30;"), {}, [] { return true; }).has_value());
}

TEST (PerlPageRunner, ReturnsNothingWithoutPerlOnThePath)
{
    const auto script = writeScript ("page.pl", "print 'hi';");
    const auto emptyFolder = velmora::test::getTestHome().getChildFile ("empty-bin");
    emptyFolder.createDirectory();
    ::setenv ("PATH", emptyFolder.getFullPathName().toRawUTF8(), 1);

    // With PATH holding only an empty folder, no perl can start.
    EXPECT_FALSE (PerlPageRunner::run (script, {}).has_value());
}

TEST (PerlPageRunner, KeepsTheOutputOfAScriptThatLingersAfterClosingIt)
{
    // The output counts as finished once the script closes stdout, even though the process goes on
    // sleeping past the 2000 ms bound.
    const auto output = PerlPageRunner::run (writeScript ("linger.pl", "print 'done'; close STDOUT; sleep 30;"), { 2000, 1024 });
    ASSERT_TRUE (output.has_value());
    EXPECT_EQ (*output, "done");
}
