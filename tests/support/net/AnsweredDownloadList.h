#pragma once

#include "net/cloud/CloudTexts.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/core/TestHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace velmora::test
{
    /** Says on the test's output that the cloud service went unanswered and is asked again. */
    inline void sayCloudServiceAskedAgain (int attempt)
    {
        std::cout << "The cloud service was not answered in time (try " << attempt << "); asking again." << std::endl;
    }

    /** Opens a cloud panel's download list with `open` and waits until the list shows.

        The panel gives the service one second to answer each request. A machine starved enough
        to hold the exchange past that bound makes the panel say, as it should, that the service
        is unavailable (the find at its start or the list got no answer in time). Tests of
        anything else then do as the operator told to "retry later" does: answer the message
        (which closes the panel), let the find that opening started end, and open the list
        again; three tries in all, each retry said on the output.
    */
    template <typename CloudPanel>
    ::testing::AssertionResult openAnsweredDownloadList (CloudPanel& panel, const std::function<void()>& open)
    {
        auto& table = panel.getDownloadList().getTable();
        auto& box = panel.getMessageBox();
        const auto unavailable = [&] { return box.isVisible() && box.getMessage() == CloudTexts::serviceUnavailable; };

        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            open();

            if (! runUntil ([&] { return unavailable() || table.isVisible(); }, 10000))
                return ::testing::AssertionFailure() << "the download list showed neither its table nor a message";

            if (! unavailable())
                return ::testing::AssertionSuccess();

            sayCloudServiceAskedAgain (attempt);
            click (box, box.getRightSquare().getCentre());

            if (! runUntil ([&] { return ! box.isVisible() && ! panel.isVisible() && ! panel.isFinding(); }, 10000))
                return ::testing::AssertionFailure() << "the answered message did not close the panel";
        }

        return ::testing::AssertionFailure() << "the cloud service was unavailable at each of three tries";
    }
}
