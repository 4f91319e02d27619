// The interfaces of one movie graph, released together when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host/dshow/dshow.h"
#include "host/dshow/wide_text.h"

// Each non-null pointer owns one reference, given back once by the destructor. A failed creation
// leaves all five null, so a test should expect its own calls to need a working graph.
struct GraphHandles {
    IGraphBuilder* builder = nullptr;
    IMediaControl* control = nullptr;
    IMediaSeeking* seeking = nullptr;
    IMediaEventEx* events = nullptr;
    IVideoWindow* video = nullptr;

    GraphHandles()
    {
        // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot
        // be used in a constructor.
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IGraphBuilder, (void**)&builder),
                  S_OK);
        if (builder == nullptr)
            return;
        EXPECT_EQ(builder->QueryInterface(IID_IMediaControl, (void**)&control), S_OK);
        EXPECT_EQ(builder->QueryInterface(IID_IMediaSeeking, (void**)&seeking), S_OK);
        EXPECT_EQ(builder->QueryInterface(IID_IMediaEventEx, (void**)&events), S_OK);
        EXPECT_EQ(builder->QueryInterface(IID_IVideoWindow, (void**)&video), S_OK);
    }
    ~GraphHandles()
    {
        HostGraphInterface* parts[] = {video, events, seeking, control, builder};
        for (HostGraphInterface* part : parts) {
            if (part != nullptr)
                part->Release();
        }
    }

    // RenderFile with a Shift-JIS path.
    HRESULT render(const char* path)
    {
        std::vector<WCHAR> wide(1024);
        // The length -1 converts the terminator as well, so at most 1023 characters fit. A path
        // that is too long or cannot be converted gives 0 and does not reach RenderFile.
        if (MultiByteToWideChar(932, 0, path, -1, wide.data(), (int)wide.size()) == 0)
            return E_INVALIDARG;
        return builder->RenderFile(wide.data(), nullptr);
    }
    // The next event's code, or 0 when none is queued.
    LONG nextEvent()
    {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        if (events->GetEvent(&code, &p1, &p2, 1) != S_OK)
            return 0;
        // The parameters belong to the event and are freed here, so callers get just the code.
        events->FreeEventParams(code, p1, p2);
        return code;
    }
};
