#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "drawing_fixture.h"
#include "gamelib/gamebase_module.h"
#include "graphics/script/ddraw_module.h"
#include "graphics/script/ddraw_objects.h"
#include "host/app_host.h"
#include "tests/support/script_namespace.h"

namespace bm::graphics::test {

// The DDraw and GameBase modules of one run over the grid pages, with the process's video device
// open at 32 bits on the fake window system. The interpreter lives for the suite; each test has
// its own host, modules and namespace, which has done "import DDraw, GameBase, gc" and defines
// err(f, *args) giving "Type: message" of what a call raises, or "no error".
class DDrawScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Py_InitializeEx(0); }
    static void TearDownTestSuite() { Py_FinalizeEx(); }

    void SetUp() override {
        host = std::make_unique<host::AppHost>(files.fake);
        ASSERT_TRUE(host->storage.mount(files.fake));
        VideoOpenRequest request;
        request.windows = &files.fake.windows;
        request.window = files.window.get();
        request.depth = 32;
        request.fullScreen = true;
        ASSERT_TRUE(host->video.open(request));
        Register("DDraw", CreateDDrawModule(host->video, host->storage, host->settings.graphics));
        Register("GameBase", gamelib::CreateGameBaseModule());
        ASSERT_EQ(script.exec("import DDraw, GameBase, gc\n"
                              "def err(f, *args):\n"
                              "    try:\n"
                              "        f(*args)\n"
                              "    except Exception as e:\n"
                              "        return type(e).__name__ + ': ' + str(e)\n"
                              "    return 'no error'\n"),
                  "None");
    }
    void TearDown() override {
        script.exec("globals().clear()");
        PyDict_DelItemString(PyImport_GetModuleDict(), "DDraw");
        PyDict_DelItemString(PyImport_GetModuleDict(), "GameBase");
        PyGC_Collect();
        host->video.close();
        host->storage.unmount();
    }

    static void Register(const char* name, PyObject* module) {
        ASSERT_NE(module, nullptr);
        PyDict_SetItemString(PyImport_GetModuleDict(), name, module);
        Py_DECREF(module);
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
    bm::test::ScriptNamespace script;
};

}  // namespace bm::graphics::test
