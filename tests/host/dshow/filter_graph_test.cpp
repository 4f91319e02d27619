/*
 * Checks the host's movie graph through its COM-style interfaces: creating it, counting
 * references, rendering a file and refusing calls on request. A graph is created as IGraphBuilder,
 * its other interfaces come from QueryInterface, and RenderFile must succeed before Run can. Most
 * tests hold the interfaces in GraphHandles, while the lifetime test counts references by hand.
 * The hostDshowFail switches act outside any one graph, so a test turns a switch off again before
 * it expects the same call to work.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/dshow/dshow_test_controls.h"
#include "tests/host/dshow/graph_handles.h"
#include "tests/support/movie_fixture.h"

namespace {

class FilterGraphTest : public MovieFixture {};

TEST_F(FilterGraphTest, CreatesOnlyTheFilterGraphForItsBuilder)
{
    // Its own address serves as a value that is surely not null, so the null check below proves
    // that the failed call cleared it.
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(IID_IGraphBuilder, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    // The class exists, but a new graph is handed out as IGraphBuilder; the control interface has
    // to be queried from that.
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaControl,
                               &object),
              E_NOINTERFACE);
    hostDshowFailCreate(1);
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               &object),
              E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
    // None of the three failures may leave a graph behind.
    EXPECT_EQ(hostDshowLiveGraphs(), 0);
}

TEST_F(FilterGraphTest, LivesUntilItsLastInterfaceIsReleased)
{
    IGraphBuilder* builder = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               (void**)&builder),
              S_OK);
    IVideoWindow* video = nullptr;
    ASSERT_EQ(builder->QueryInterface(IID_IVideoWindow, (void**)&video), S_OK);
    ASSERT_EQ(video->put_Owner(reinterpret_cast<OAHWND>(owner())), S_OK);
    HostVideoWindowInfo info = {};
    ASSERT_EQ(hostDshowVideoWindow(&info), 1);
    // The two pointers share one count, so dropping the builder leaves 1 and the graph, with its
    // window, lives on through the video interface.
    EXPECT_EQ(builder->Release(), 1u);
    EXPECT_EQ(hostDshowLiveGraphs(), 1);
    EXPECT_TRUE(IsWindow(info.child));
    EXPECT_EQ(video->Release(), 0u);
    EXPECT_EQ(hostDshowLiveGraphs(), 0);
    // The video window goes with its graph.
    EXPECT_FALSE(IsWindow(info.child));
}

TEST_F(FilterGraphTest, EachInterfaceCanBeRefused)
{
    const struct {
        // A mask bit for hostDshowFailQuery, one for each interface.
        unsigned bit;
        const GUID* iid;
    } cases[] = {{1, &IID_IMediaControl}, {2, &IID_IMediaSeeking}, {4, &IID_IMediaEventEx},
                 {8, &IID_IVideoWindow}};
    GraphHandles graph;
    for (const auto& c : cases) {
        hostDshowFailQuery(c.bit);
        void* object = &object;
        EXPECT_EQ(graph.builder->QueryInterface(*c.iid, &object), E_NOINTERFACE) << c.bit;
        EXPECT_EQ(object, nullptr);
        // The same query then succeeds on the same graph, so a refusal leaves no mark on it.
        hostDshowFailQuery(0);
        ASSERT_EQ(graph.builder->QueryInterface(*c.iid, &object), S_OK) << c.bit;
        // A successful query adds a reference, which has to be given back for the graph to go away
        // with its handles.
        static_cast<HostGraphInterface*>(object)->Release();
    }
    void* object = nullptr;
    // A class id is not an interface id, even the graph's own.
    EXPECT_EQ(graph.builder->QueryInterface(CLSID_FilterGraph, &object), E_NOINTERFACE);
}

TEST_F(FilterGraphTest, RenderFileFindsTheFileWhateverItsCaseAndRefusesTheRest)
{
    folder->write("movie/readme.txt", "no movie");
    std::string moviePath = writeMovie("movie/op.avi", 3, 10);
    folder->write("movie/junk.avi", std::string(2048, '\x17'));
    // Either slash and any case must find op.avi. A missing file or folder is reported differently
    // from a file that exists but holds no movie.
    const struct {
        const char* path;
        HRESULT result;
    } cases[] = {
        {"movie\\OP.AVI", S_OK},
        {"MOVIE/op.avi", S_OK},
        {"movie\\missing.avi", VFW_E_NOT_FOUND},
        {"nofolder\\op.avi", VFW_E_NOT_FOUND},
        {"movie\\junk.avi", VFW_E_UNSUPPORTED_STREAM},
        {"movie\\readme.txt", VFW_E_UNSUPPORTED_STREAM},
    };
    for (const auto& c : cases) {
        // A new graph per row, so an earlier success cannot make Run work after a failed render.
        GraphHandles graph;
        EXPECT_EQ(graph.render(c.path), c.result) << c.path;
        // The path is recorded as it was passed, not as found on disk, and also when rendering
        // fails.
        EXPECT_STREQ(hostDshowLastRenderPath(), c.path);
        // Only a rendered graph runs.
        EXPECT_EQ(graph.control->Run() == S_OK, c.result == S_OK) << c.path;
    }
}

TEST_F(FilterGraphTest, WithoutTheDecoderLibraryAMovieFailsAsAnUnplayableFileWithOneLineWhy)
{
    writeMovie("op.avi", 3, 10);
    GraphHandles graph;
    // A name that cannot be loaded stands in for a system without the library.
    hostDshowUseAvformatLibrary("libavformat-absent.so.0");
    testing::internal::CaptureStderr();
    EXPECT_EQ(graph.render("op.avi"), VFW_E_UNSUPPORTED_STREAM);
    // The second failure is there to show that the message is not repeated.
    EXPECT_EQ(graph.render("op.avi"), VFW_E_UNSUPPORTED_STREAM);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(graph.control->Run(), E_FAIL);
    EXPECT_NE(said.find("libavformat-absent.so.0"), std::string::npos) << said;
    // Said once, not for every movie.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    hostDshowUseAvformatLibrary(nullptr);
    // The same graph renders once the default library is back, so the failed attempts are not
    // remembered.
    EXPECT_EQ(graph.render("op.avi"), S_OK);
    EXPECT_EQ(graph.control->Run(), S_OK);
}

TEST_F(FilterGraphTest, RenderFileRecordsTheConvertedJapanesePath)
{
    GraphHandles graph;
    // "ムービー.avi" in Shift-JIS; recorded as UTF-8.
    EXPECT_EQ(graph.render("\x83\x80\x81\x5B\x83\x72\x81\x5B.avi"), VFW_E_NOT_FOUND);
    // The file does not exist, so the path is recorded before or regardless of the lookup.
    EXPECT_STREQ(hostDshowLastRenderPath(), "\xE3\x83\xA0\xE3\x83\xBC\xE3\x83\x93\xE3\x83\xBC.avi");
}

TEST_F(FilterGraphTest, SwitchesFailTheirCalls)
{
    writeMovie("op.avi", 3, 10);
    GraphHandles graph;
    hostDshowFailRenderFile(1);
    EXPECT_EQ(graph.render("op.avi"), VFW_E_CANNOT_RENDER);
    hostDshowFailRenderFile(0);
    ASSERT_EQ(graph.render("op.avi"), S_OK);
    WCHAR name[] = {'o', 'p', '.', 'a', 'v', 'i', 0};
    // The second argument, a play list, has to be null.
    EXPECT_EQ(graph.builder->RenderFile(name, name), E_INVALIDARG);

    hostDshowFailRun(1);
    EXPECT_EQ(graph.control->Run(), E_FAIL);
    hostDshowFailRun(0);
    hostDshowFailSetPositions(1);
    LONGLONG zero = 0;
    EXPECT_EQ(graph.seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr,
                                          AM_SEEKING_NoPositioning),
              E_FAIL);
    hostDshowFailSetPositions(0);
    hostDshowFailStop(1);
    EXPECT_EQ(graph.control->Stop(), E_FAIL);
    hostDshowFailStop(0);
    EXPECT_EQ(graph.control->Stop(), S_OK);
    // Refused calls are counted too: one failed Run, one failed and one good Stop, one failed
    // SetPositions.
    EXPECT_EQ(hostDshowRunCalls(), 1);
    EXPECT_EQ(hostDshowStopCalls(), 2);
    EXPECT_EQ(hostDshowSetPositionsCalls(), 1);

    // Bit 1 refuses put_Owner and bit 4 SetWindowPosition; put_AutoShow has neither and still
    // works.
    hostDshowFailVideoWindow(1 | 4);
    EXPECT_EQ(graph.video->put_Owner(reinterpret_cast<OAHWND>(owner())), E_FAIL);
    EXPECT_EQ(graph.video->SetWindowPosition(0, 0, 8, 8), E_FAIL);
    EXPECT_EQ(graph.video->put_AutoShow(OATRUE), S_OK);
}

} // namespace
