#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "drawing_fixture.h"
#include "gamelib/gamebase_module.h"
#include "graphics/script/ddraw_module.h"
#include "graphics/script/ddraw_objects.h"
#include "host/app_host.h"
#include "tests/support/script_module_test.h"

namespace bm::graphics::test {

// The DDraw and GameBase modules of one run over the grid pages, with the process's video device
// open at 32 bits on the fake window system; each test has its own host, modules and namespace,
// which has done "import DDraw, GameBase, gc".
class DDrawScriptTest : public bm::test::ScriptModuleTest {
protected:
    void SetUp() override {
        ScriptModuleTest::SetUp();
        host = std::make_unique<host::AppHost>(files.fake);
        ASSERT_TRUE(host->storage.mount(files.fake));
        VideoOpenRequest request;
        request.windows = &files.fake.windows;
        request.window = files.window.get();
        request.depth = 32;
        request.fullScreen = true;
        ASSERT_TRUE(host->video.open(request));
        registerModule("DDraw", CreateDDrawModule(host->video, host->storage, host->settings.graphics));
        registerModule("GameBase", gamelib::CreateGameBaseModule());
        exec("import DDraw, GameBase, gc");
    }
    void TearDown() override {
        ScriptModuleTest::TearDown();
        host->video.close();
        host->storage.unmount();
    }

    std::uint32_t pixel(std::int32_t x, std::int32_t y) {
        const auto& blit = dynamic_cast<const BlitBackend&>(host->video.backend());
        return LoadPixel(blit.backBuffer() + y * blit.backBufferPitch() + x * 4, 4);
    }
    // The screen pixel of a grid page pixel, drawn from a page made by the scripts as `name`.
    std::uint32_t gridPixel(const char* name, std::int32_t x, std::int32_t y) {
        PyObject* object = script.evalObject(name);
        DDrawPage* page = PageOf(object);
        Py_XDECREF(object);
        return page ? page->convertedPalette()[GridIndex(x, y)] : 0xDEADBEEF;
    }

    DrawingFixture files{32, false};  // only its files and window; the host's own device draws
    std::unique_ptr<host::AppHost> host;
};

}  // namespace bm::graphics::test
