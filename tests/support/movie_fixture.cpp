/*
 * Builds the surroundings of a movie test on top of HostFixture and takes them down in reverse
 * order. The base class comes first in SetUp and last in TearDown, so the window and folder exist
 * only while the host is set up.
 */
#include "tests/support/movie_fixture.h"

#include "host/dshow/dshow_test_controls.h"

void MovieFixture::SetUp()
{
    HostFixture::SetUp();
    hostDshowTestReset();
    folder = std::make_unique<TempFolder>(true);
    // Style 0 has no frame: the client area is the whole window.
    window = std::make_unique<RecordingWindow>(0, ownerWidth, ownerHeight, "movie owner");
}

void MovieFixture::TearDown()
{
    // Counted before the reset.
    EXPECT_EQ(hostDshowLiveGraphs(), 0) << "a movie graph was not released";
    window.reset();
    folder.reset();
    hostDshowTestReset();
    HostFixture::TearDown();
}

std::string MovieFixture::writeMovie(const std::string& name, int frames, int fps, int soundLevel)
{
    std::string path = folder->path() + "/" + name;
    EXPECT_EQ(hostDshowWriteTestMovie(path.c_str(), 16, 16, frames, fps, soundLevel), 1) << path;
    return path;
}
