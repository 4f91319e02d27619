/*
 * Drives the graphics device through a test Direct3D that records calls and can be told to fail
 * them. The tests follow a device's life: choosing a device kind, fixed states and camera, scenes
 * and presenting, reading pixels back, loss and reset. Expected error messages are compared with
 * the headless box log, which needs an answer queued before the call that raises the box.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/graphics/graphics_fixture.h"

namespace {

// Device type and behaviour flags of one CreateDevice call, the two values that tell the attempts
// apart.
typedef std::pair<D3DDEVTYPE, DWORD> Attempt;

const DWORD MT = D3DCREATE_MULTITHREADED;
const DWORD HW = D3DCREATE_HARDWARE_VERTEXPROCESSING;
const DWORD MIX = D3DCREATE_MIXED_VERTEXPROCESSING;
const DWORD SW = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
const D3DDEVTYPE HAL = D3DDEVTYPE_HAL;
const D3DDEVTYPE REF = D3DDEVTYPE_REF;

// Keeps the order of the log, so the index in the result is the attempt number.
std::vector<D3dCallRecord> callsOf(D3dCall call)
{
    std::vector<D3dCallRecord> out;
    for (const D3dCallRecord& record : d3dTestCallLog())
        if (record.call == call)
            out.push_back(record);
    return out;
}

// The ASSERT leaves only this helper, not the calling test, but it does keep a missing box from
// being dereferenced.
void expectBox(int index, const char8_t* text, const char8_t* caption)
{
    const HostBoxRecord* box = hostHeadlessBox(index);
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ(utf8(text), box->text);
    EXPECT_STREQ(utf8(caption), box->caption);
}

// The seven attempts made with the multithreaded flag. Reference with software processing appears
// twice: fourth as the last step after the hardware device, and seventh at the end of the
// reference device's own round.
const std::vector<Attempt> firstSet = {{HAL, HW | MT},  {HAL, MIX | MT}, {HAL, SW | MT}, {REF, SW | MT},
                                       {REF, HW | MT},  {REF, MIX | MT}, {REF, SW | MT}};
// The same seven steps without the multithreaded flag, tried only after the whole first set has
// failed.
const std::vector<Attempt> secondSet = {{HAL, HW}, {HAL, MIX}, {HAL, SW}, {REF, SW},
                                        {REF, HW}, {REF, MIX}, {REF, SW}};

// Appends the first count attempts of b to a. The count must not exceed the size of b.
std::vector<Attempt> join(std::vector<Attempt> a, const std::vector<Attempt>& b, size_t count)
{
    a.insert(a.end(), b.begin(), b.begin() + count);
    return a;
}

// One starting situation and the exact attempts it must cause. Devices turned off through hal and
// ref fail by themselves, in addition to the calls counted in failFirst.
struct FallbackCase {
    const char* name;
    bool hal, ref;
    int failFirst; // CreateDevice calls that fail before the rest are left alone
    DWORD devCaps;
    std::vector<Attempt> attempts;
    int created;
};

class CreationFallback : public GraphicsTest, public testing::WithParamInterface<FallbackCase> {};

TEST_P(CreationFallback, TriesDeviceKindsInOrder)
{
    const FallbackCase& c = GetParam();
    d3dTestSetDeviceTypes(c.hal, c.ref, true);
    d3dTestSetDevCaps(c.devCaps);
    // Skipped for 0, so that such cases fail only through the device types that were turned off.
    if (c.failFirst > 0)
        d3dTestFailCall(D3dCall::CreateDevice, E_FAIL, 0, c.failFirst);
    if (!c.created)
        hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(c.created, start(320, 240));

    const std::vector<D3dCallRecord> calls = callsOf(D3dCall::CreateDevice);
    // Must stop on a mismatch, because the loop below indexes both lists together.
    ASSERT_EQ(c.attempts.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "attempt " << i + 1);
        EXPECT_EQ(c.attempts[i].first, calls[i].deviceType);
        EXPECT_EQ(c.attempts[i].second, calls[i].behaviorFlags);
        const D3DPRESENT_PARAMETERS& p = calls[i].presentParams;
        EXPECT_EQ(320u, p.BackBufferWidth);
        EXPECT_EQ(240u, p.BackBufferHeight);
        EXPECT_EQ(1u, p.BackBufferCount);
        EXPECT_EQ(TRUE, p.Windowed);
        EXPECT_EQ((DWORD)D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, p.Flags);
        // Each set has seven attempts, so index 7 is the first one of the second set, which also
        // uses different presentation parameters.
        if (i < 7) {
            EXPECT_EQ(D3DSWAPEFFECT_COPY, p.SwapEffect);
            EXPECT_EQ(D3DFMT_UNKNOWN, p.BackBufferFormat);
            EXPECT_EQ(TRUE, p.EnableAutoDepthStencil);
            EXPECT_EQ(D3DFMT_D16, p.AutoDepthStencilFormat);
        } else {
            // The second set: the desktop's format, no depth buffer.
            EXPECT_EQ(D3DSWAPEFFECT_DISCARD, p.SwapEffect);
            EXPECT_EQ(D3DFMT_X8R8G8B8, p.BackBufferFormat);
            EXPECT_EQ(FALSE, p.EnableAutoDepthStencil);
        }
    }
    if (c.created) {
        EXPECT_EQ(0, hostHeadlessBoxCount());
        EXPECT_NE(nullptr, renderer->graphics.spriteObject);
        EXPECT_EQ(320u, renderer->graphics.width);
    } else {
        ASSERT_EQ(1, hostHeadlessBoxCount());
        // However many attempts failed, the player gets a single message.
        expectBox(0, u8"DirectXのデバイスの作成に失敗しました。", u8"エラー");
        EXPECT_EQ(nullptr, device());
    }
}

// The attempt counts follow from the sets. Without a hardware device the first three attempts fail
// and the fourth succeeds. Seven forced failures lead to attempt 8, or to attempt 11 when only the
// reference device exists. With neither device all 14 are made. Without the transform capability
// the two hardware steps are skipped and software comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreationFallback,
    testing::Values(
        FallbackCase{"HalWithTransform", true, true, 0, D3DDEVCAPS_TLVERTEXSYSTEMMEMORY, {{HAL, HW | MT}}, 1},
        FallbackCase{"HalWithoutTransformStartsInSoftware", true, true, 0, 0, {{HAL, SW | MT}}, 1},
        FallbackCase{"NoHalTakesReference", false, true, 0, D3DDEVCAPS_TLVERTEXSYSTEMMEMORY,
                     join({}, firstSet, 4), 1},
        FallbackCase{"SecondSetAfterSevenFailures", true, true, 7, D3DDEVCAPS_TLVERTEXSYSTEMMEMORY,
                     join(firstSet, secondSet, 1), 1},
        FallbackCase{"ReferenceOfSecondSet", false, true, 7, D3DDEVCAPS_TLVERTEXSYSTEMMEMORY,
                     join(firstSet, secondSet, 4), 1},
        FallbackCase{"NothingWorks", false, false, 0, D3DDEVCAPS_TLVERTEXSYSTEMMEMORY,
                     join(firstSet, secondSet, 7), 0}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// A failure code of GetDeviceCaps and the message it must lead to.
struct CapsFailureCase {
    const char* name;
    HRESULT code;
    const char8_t* text; // null: no box
};

class CapsFailure : public GraphicsTest, public testing::WithParamInterface<CapsFailureCase> {};

TEST_P(CapsFailure, LastCodeChoosesTheMessage)
{
    const CapsFailureCase& c = GetParam();
    d3dTestFailCall(D3dCall::GetDeviceCaps, c.code);
    if (c.text != nullptr)
        hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(0, start());
    // All three queries are made even though each fails, and without capabilities no device is
    // attempted.
    EXPECT_EQ(3u, callsOf(D3dCall::GetDeviceCaps).size()); // HAL, REF, SW
    EXPECT_TRUE(callsOf(D3dCall::CreateDevice).empty());
    if (c.text != nullptr) {
        ASSERT_EQ(1, hostHeadlessBoxCount());
        expectBox(0, c.text, u8"エラー");
    } else {
        EXPECT_EQ(0, hostHeadlessBoxCount());
    }
}

// Creation fails for each code, but the last two have no message of their own and end without a
// box.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapsFailure,
    testing::Values(
        CapsFailureCase{"OutOfVideoMemory", D3DERR_OUTOFVIDEOMEMORY,
                        u8"DirectXのオブジェクトの取得に失敗しました。\nDirect3D が処理を行うのに十分なディスプレイ メモリがありません。"},
        CapsFailureCase{"InvalidDevice", (HRESULT)0x8876086B,
                        u8"DirectXのオブジェクトの取得に失敗しました。\n要求されたデバイスの種類が無効です。"},
        CapsFailureCase{"InvalidCall", D3DERR_INVALIDCALL,
                        u8"DirectXのオブジェクトの取得に失敗しました。\nメソッドの呼び出しが無効です。"},
        CapsFailureCase{"NotAvailable", D3DERR_NOTAVAILABLE, nullptr},
        CapsFailureCase{"OtherCode", E_FAIL, nullptr}),
    [](const testing::TestParamInfo<CapsFailureCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, MissingDirect3DObjectIsReported)
{
    d3dTestFailCall(D3dCall::Direct3DCreate9, E_FAIL);
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(0, start());
    ASSERT_EQ(1, hostHeadlessBoxCount());
    expectBox(0, u8"DirectXのオブジェクトの作成に失敗しました。", u8"エラー");
}

// Neither problem is fatal: a texture limit below 2048 and an unreadable display mode each raise
// one box, in this order, and the device is still created.
TEST_F(GraphicsTest, WarningsAreShownOnceAndCreationGoesOn)
{
    d3dTestSetMaxTextureSize(1024);
    d3dTestFailCall(D3dCall::GetAdapterDisplayMode, E_FAIL);
    hostHeadlessQueueBoxAnswer(IDOK);
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(1, start());
    ASSERT_EQ(2, hostHeadlessBoxCount());
    expectBox(0, u8"グラフィックボードの動作スペックを満たしておりません。\n画像表示に不具合が発生することがあります。",
              u8"初期化エラー");
    expectBox(1, u8"ディスプレイモードの取得に失敗しました。", u8"初期化エラー");
    EXPECT_NE(nullptr, device());
}

// The boundary value: 1024 warns in the test above, 2048 must not.
TEST_F(GraphicsTest, TextureLimitOf2048IsEnough)
{
    d3dTestSetMaxTextureSize(2048);
    EXPECT_EQ(1, start());
    EXPECT_EQ(0, hostHeadlessBoxCount());
}

// Without a sprite object nothing but world quads could be drawn.
TEST_F(GraphicsTest, MissingSpriteObjectFailsCreation)
{
    d3dTestFailCall(D3dCall::CreateSprite, E_FAIL);
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(0, start());
    ASSERT_EQ(1, hostHeadlessBoxCount());
    // The message is the same as for a failed device, and the device that had already been created
    // is given up again. Scenes are then refused.
    expectBox(0, u8"DirectXのデバイスの作成に失敗しました。", u8"エラー");
    EXPECT_EQ(nullptr, device());
    EXPECT_EQ(0, renderer->graphics.beginScene(1));
}

TEST_F(GraphicsTest, FixedStatesAndCamera)
{
    ASSERT_EQ(1, start(800, 600));
    DWORD value = 0;
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } states[] = {{D3DRS_LIGHTING, FALSE},         {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                  {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHABLENDENABLE, TRUE},
                  {D3DRS_CULLMODE, D3DCULL_CCW},    {D3DRS_ZENABLE, FALSE}};
    // Read back from the device itself, so this checks what was really set and not what the
    // renderer remembers.
    for (const auto& s : states) {
        device()->GetRenderState(s.state, &value);
        EXPECT_EQ(s.value, value) << "render state " << s.state;
    }
    device()->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ((DWORD)D3DTEXF_LINEAR, value);
    device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ((DWORD)D3DTEXF_POINT, value);
    device()->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ((DWORD)D3DTOP_DISABLE, value);
    // One world unit is about 1000 pixels at z = 0: a point 0.1 units right of
    // the centre lands about 100 pixels left of it (world x grows to the left).
    D3DXMATRIX view, projection, both;
    device()->GetTransform(D3DTS_VIEW, &view);
    device()->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&both, &view, &projection);
    D3DXVECTOR3 point(0.1f, 0.0f, 0.0f), out;
    D3DXVec3TransformCoord(&out, &point, &both);
    // Projected x runs from -1 to 1 across 800 pixels, so multiplying by 400 gives pixels from the
    // centre: -0.25 becomes -100.
    EXPECT_NEAR(-100.0f, out.x * 400.0f, 0.5f);
    // The camera distance grows with the window width, which keeps the scale per pixel the same at
    // other sizes. For 800 it is about 0.724.
    EXPECT_FLOAT_EQ(800 * 0.00090514123f, renderer->graphics.eye.z);
}

TEST_F(GraphicsTest, SceneOpensOnceAndClearsToBlack)
{
    ASSERT_EQ(1, start(8, 4));
    GraphicsDevice& g = renderer->graphics;
    // Paints the buffer red first, so that black can only come from beginScene. The 32 pixels are
    // the full 8 by 4 buffer.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 0.0f, 0);
    ASSERT_EQ(1, g.beginScene(1));
    EXPECT_EQ(std::vector<uint32_t>(32, 0xFF000000), backBuffer());
    // A second begin inside the open scene neither clears nor begins again.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 0.0f, 0);
    // With this failure armed, a nested begin that reached Direct3D would return 0 instead of 1.
    d3dTestFailCall(D3dCall::BeginScene, E_FAIL);
    EXPECT_EQ(1, g.beginScene(1));
    EXPECT_EQ(std::vector<uint32_t>(32, 0xFF00FF00), backBuffer());
    const int presented = d3dTestPresentCount();
    // The argument chooses whether the scene is presented. With 0 it is only closed, so the
    // present count stays as it was.
    EXPECT_EQ(1, g.endScene(0));
    EXPECT_EQ(presented, d3dTestPresentCount());
    EXPECT_EQ(0u, g.inScene);
    // A scene that cannot begin is refused.
    EXPECT_EQ(0, g.beginScene(0));
}

TEST_F(GraphicsTest, FailedPresentRefusesEveryScene)
{
    ASSERT_EQ(1, start(8, 4));
    GraphicsDevice& g = renderer->graphics;
    ASSERT_EQ(1, g.beginScene(1));
    ASSERT_EQ(1, g.endScene(1));
    // The loss isn't noticed when the next scene begins. It surfaces at the present inside
    // endScene, which then sets the lost flag.
    d3dTestLoseDevice();
    ASSERT_EQ(1, g.beginScene(1));
    EXPECT_EQ(0, g.endScene(1));
    EXPECT_EQ(1u, g.lost);
    // Repeated, to show that the flag stays set and that no later call tries to recover by itself.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, g.beginScene(1));
        EXPECT_EQ(0, g.endScene(0));
        EXPECT_EQ(0, g.present());
    }
}

// The two presets differ in the destination factor: ONE adds the source to the picture,
// INVSRCALPHA covers the picture by the source's alpha.
TEST_F(GraphicsTest, BlendPresets)
{
    ASSERT_EQ(1, start());
    DWORD value = 0;
    renderer->graphics.setAdditiveBlend();
    device()->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ((DWORD)D3DBLEND_ONE, value);
    renderer->graphics.setAlphaBlend();
    device()->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, value);
}

TEST_F(GraphicsTest, BackBufferReadPacksBlueGreenRed)
{
    ASSERT_EQ(1, start(8, 4));
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 0.0f, 0);
    // Right and bottom edges are exclusive, so this rectangle is the single pixel at x 7, y 3.
    D3DRECT corner = {7, 3, 8, 4};
    device()->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFABCDEF, 0.0f, 0);
    uint8_t out[9] = {};
    // Reads pixels 5, 6 and 7 of the last row. The third is the corner pixel, which shows that
    // position and byte order are both right.
    ASSERT_EQ(1, renderer->graphics.readBackBuffer(out, 5, 3, 3, 1));
    const uint8_t all[9] = {0x56, 0x34, 0x12, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB};
    EXPECT_EQ(0, std::memcmp(all, out, 9));
}

TEST_F(GraphicsTest, SixteenBitBackBufferKeepsLowBitsZero)
{
    d3dTestSetDesktopMode(800, 600, D3DFMT_R5G6B5);
    ASSERT_EQ(1, start(800, 600));
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 0.0f, 0);
    std::vector<uint8_t> thumbnail(96 * 72 * 3, 0);
    // A 96 by 72 block from the middle of the screen: (800 - 96) / 2 is 352 and (600 - 72) / 2 is
    // 264.
    ASSERT_EQ(1, renderer->graphics.readBackBuffer(thumbnail.data(), 352, 264, 96, 72));
    EXPECT_EQ(20736u, thumbnail.size());
    for (size_t i = 0; i < thumbnail.size(); i += 3) {
        // White has 31 in a 5-bit channel and 63 in the 6-bit green one. Shifted up to 8 bits
        // these give 0xF8 and 0xFC, and the low bits aren't filled in to reach 0xFF.
        ASSERT_EQ(0xF8, thumbnail[i]);
        ASSERT_EQ(0xFC, thumbnail[i + 1]);
        ASSERT_EQ(0xF8, thumbnail[i + 2]);
    }
}

// A read that cannot be done whole is a failed read, and writes nothing.
TEST_F(GraphicsTest, BackBufferReadRefusals)
{
    ASSERT_EQ(1, start(8, 4));
    GraphicsDevice& g = renderer->graphics;
    // The fill value shows any byte that a refused read writes.
    std::vector<uint8_t> out(8 * 4 * 3, 0xEE);
    EXPECT_EQ(0, g.readBackBuffer(nullptr, 0, 0, 1, 1));
    EXPECT_EQ(0, g.readBackBuffer(out.data(), 6, 0, 3, 1));
    EXPECT_EQ(0, g.readBackBuffer(out.data(), 0, 2, 1, 3));
    EXPECT_EQ(0, g.readBackBuffer(out.data(), -1, 0, 1, 1));
    d3dTestFailCall(D3dCall::LockRect, E_FAIL);
    EXPECT_EQ(0, g.readBackBuffer(out.data(), 0, 0, 8, 4));
    EXPECT_EQ(std::vector<uint8_t>(8 * 4 * 3, 0xEE), out);
}

TEST_F(GraphicsTest, FailedResetKeepsTheDeviceAndSaysWhy)
{
    const struct {
        HRESULT code;
        const char8_t* line;
    } cases[] = {
        {D3DERR_DEVICELOST, u8"リセット失敗 (D3DERR_DEVICELOST)\n"},
        {D3DERR_DEVICENOTRESET, u8"リセット失敗 (D3DERR_DEVICENOTRESET)\n"},
        {D3DERR_NOTAVAILABLE, u8"リセット失敗 (D3DERR_NOTAVAILABLE)\n"},
        {D3DERR_DRIVERINTERNALERROR, u8"リセット失敗 (88760827)\n"},
    };
    // Each code gets a new device. Three codes are logged by name, and the other one as its
    // hexadecimal number.
    for (const auto& c : cases) {
        GraphicsDevice g;
        ASSERT_EQ(1, g.create(nullptr, nullptr, 8, 4, 0));
        hostHeadlessCaptureDebug(1);
        d3dTestFailCall(D3dCall::Reset, c.code);
        EXPECT_EQ(0, g.reset());
        EXPECT_STREQ(utf8(c.line), hostHeadlessDebugText());
        EXPECT_NE(nullptr, g.device);
        // The sprite object is released before Reset is called, so it is gone even though the
        // reset failed and the device was kept.
        EXPECT_EQ(nullptr, g.spriteObject);
        hostHeadlessCaptureDebug(0);
        // Arming the call with S_OK takes the failure back.
        d3dTestFailCall(D3dCall::Reset, S_OK);
        // A second failed reset must not release the sprite object again.
        d3dTestFailCall(D3dCall::Reset, c.code);
        EXPECT_EQ(0, g.reset());
        d3dTestFailCall(D3dCall::Reset, S_OK);
        // After a successful reset the object no longer holds the device or the Direct3D object,
        // and the clear colour is opaque black.
        EXPECT_EQ(1, g.reset());
        EXPECT_EQ(nullptr, g.device);
        EXPECT_EQ(nullptr, g.direct3d);
        EXPECT_EQ(0xFF000000u, g.clearColour);
    }
}

} // namespace
