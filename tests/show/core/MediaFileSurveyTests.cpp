/*
 * Tests MediaFileSurvey, which takes a list of media paths and picks out the distinct absolute
 * ones to ask about. Answers then arrive one at a time through take(), and expire() marks that the
 * time is up. After each step the tests check isComplete and anyMissing, and they also check
 * isDecided, exists, covers and hasAnswered. Empty paths are dropped, and relative paths count as
 * missing from the start without being asked about. A second constructor argument decides whether
 * the first missing file settles the survey, or only completion does.
 */
#include <gtest/gtest.h>

#include "show/core/MediaFileSurvey.h"

namespace
{
    // The two flags expected after a step, checked together by expectState so that no step can
    // pass on one flag alone.
    struct SurveyState
    {
        bool complete, anyMissing;
    };

    void expectState (const MediaFileSurvey& survey, SurveyState expected)
    {
        EXPECT_EQ (survey.isComplete(), expected.complete);
        EXPECT_EQ (survey.anyMissing(), expected.anyMissing);
    }
}

TEST (MediaFileSurvey, AsksAboutEachAbsolutePathOnceInTheOrderGiven)
{
    // The list mixes an empty path, a relative one, a repeat and a Windows one. Only "/a.wav" and
    // "/c.png" are asked about, in first-seen order, and the repeated "/a.wav" is asked only once.
    const MediaFileSurvey survey ({ "/a.wav", "", "clips/b.mp4", "/c.png", "/a.wav", "C:\\Show\\d.wav" });

    EXPECT_EQ (survey.getPathsToAsk(), juce::StringArray ({ "/a.wav", "/c.png" }));

    // Relative paths (one made on Windows among them) name nothing playable: missing without asking.
    EXPECT_TRUE (survey.covers ("clips/b.mp4"));
    EXPECT_TRUE (survey.covers ("C:\\Show\\d.wav"));
    EXPECT_FALSE (survey.exists ("clips/b.mp4"));
    // The empty path is dropped outright, and a path that was never given is not covered either.
    EXPECT_FALSE (survey.covers (""));
    EXPECT_FALSE (survey.covers ("/elsewhere.wav"));
    // The survey is not complete, since "/a.wav" and "/c.png" still await answers. Something is
    // already missing, because of the two relative paths.
    expectState (survey, { false, true });
}

TEST (MediaFileSurvey, DecidesAsTheAnswersCome)
{
    struct Step
    {
        const char* path;          // an answer about this path; null: the time is up
        bool isRegularFile;
        SurveyState after;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };

    // Each case starts from a fresh survey of "/a.wav" and "/b.mp4". For example, in "one missing
    // is known at once", "/b.mp4" answering false sets anyMissing before completion, and "/a.wav"
    // then completes the survey with the flag kept.
    const Case cases[] = {
        { "all there", { { "/a.wav", true, { false, false } }, { "/b.mp4", true, { true, false } } } },
        { "one missing is known at once", { { "/b.mp4", false, { false, true } }, { "/a.wav", true, { true, true } } } },
        { "a silent file counts as missing once the time is up", { { "/a.wav", true, { false, false } },
                                                                   { nullptr, false, { true, true } } } },
        { "a late answer changes nothing", { { nullptr, false, { true, true } }, { "/a.wav", true, { true, true } },
                                             { "/b.mp4", true, { true, true } } } },
        { "answers about other files change nothing", { { "/other.wav", false, { false, false } },
                                                        { "/a.wav", true, { false, false } },
                                                        { "/b.mp4", true, { true, false } } } },
        { "the same answer twice counts once", { { "/a.wav", true, { false, false } }, { "/a.wav", true, { false, false } } } },
        { "the time up after every answer", { { "/a.wav", true, { false, false } }, { "/b.mp4", true, { true, false } },
                                              { nullptr, false, { true, false } } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MediaFileSurvey survey ({ "/a.wav", "/b.mp4" });
        expectState (survey, { false, false });

        for (auto& step : c.steps)
        {
            // Each trace names the step's path, or "time up" for an expire step, so a failure
            // shows the case and the step.
            SCOPED_TRACE (step.path != nullptr ? step.path : "time up");

            if (step.path != nullptr)
                survey.take (step.path, step.isRegularFile);
            else
                survey.expire();

            expectState (survey, step.after);
        }
    }
}

TEST (MediaFileSurvey, ASurveyForTheQuestionIsDecidedByTheFirstMissingFileAnotherOnlyWhenComplete)
{
    for (const bool byFirstMissing : { true, false })
    {
        SCOPED_TRACE (byFirstMissing ? "decided by the first missing file" : "decided when complete");
        // With byFirstMissing, the false answer for "/gone.wav" decides the survey. Without it,
        // the survey waits, because "/silent.wav" never answers until expire().
        MediaFileSurvey survey ({ "/a.wav", "/gone.wav", "/silent.wav" }, byFirstMissing);

        survey.take ("/a.wav", true);
        EXPECT_FALSE (survey.isDecided());

        survey.take ("/gone.wav", false);
        EXPECT_EQ (survey.isDecided(), byFirstMissing);

        // Expiry decides the survey in both modes, whatever is still unanswered.
        survey.expire();
        EXPECT_TRUE (survey.isDecided());
    }

    // A relative path is missing from the start.
    EXPECT_TRUE (MediaFileSurvey ({ "/a.wav", "clips/b.wav" }, true).isDecided());
    // Here the only missing file is relative and "/a.wav" is unanswered. A survey that waits for
    // completion is therefore not yet decided.
    EXPECT_FALSE (MediaFileSurvey ({ "/a.wav", "clips/b.wav" }, false).isDecided());
}

TEST (MediaFileSurvey, ExistsOnlyWhatAnsweredThatItIsThereAndKnowsWhatAnswered)
{
    MediaFileSurvey survey ({ "/here.wav", "/gone.wav", "/silent.wav" });
    survey.take ("/here.wav", true);
    survey.take ("/gone.wav", false);
    survey.expire();

    EXPECT_TRUE (survey.exists ("/here.wav"));
    EXPECT_FALSE (survey.exists ("/gone.wav"));
    EXPECT_FALSE (survey.exists ("/silent.wav"));
    // A path that never answered is still covered, yet it does not exist and has not answered.
    EXPECT_TRUE (survey.covers ("/silent.wav"));

    EXPECT_TRUE (survey.hasAnswered ("/here.wav"));
    EXPECT_TRUE (survey.hasAnswered ("/gone.wav"));
    EXPECT_FALSE (survey.hasAnswered ("/silent.wav"));
}

TEST (MediaFileSurvey, NothingToAskIsCompleteAtOnce)
{
    // With nothing to ask about, the survey is complete at once. A single relative path makes it
    // complete and missing together.
    expectState (MediaFileSurvey(), { true, false });
    expectState (MediaFileSurvey ({ "", "" }), { true, false });
    expectState (MediaFileSurvey ({ "song.wav" }), { true, true });
}
