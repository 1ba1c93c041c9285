/*
 * Asks which shared libraries stay mapped after their last close. One test feeds paths to the
 * predicate; the other two load a copy of a real library, call KeepGlDriversResident(), close the
 * handle and probe whether the library is still there.
 */
#include "platform/sdl/gl_driver_residency.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/unit/temp_folder.h"

namespace bm::platform {
namespace {

TEST(GlDriverResidency, OnlyDriversInADriverFolderAreKept) {
    const struct {
        const char* path;
        bool driver;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", true},
        {"/usr/lib/x86_64-linux-gnu/dri/tls/swrast_dri.so", false},
        {"/opt/mesa/lib/dri/iris_dri.so", true},
        {"/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0", false},
        {"/usr/lib/x86_64-linux-gnu/dri/_dri.so", false},
        {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so.1", false},
        {"/usr/lib/dri-extra/x_dri.so", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsGlDriverPath(c.path), c.driver) << c.path;
}

TEST(GlDriverResidency, AKeptDriverOutlivesItsLastClose) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "dri");
    const std::string driver = folder / "dri/test_dri.so";
    std::filesystem::copy_file(BM_HSCORE_TEST_FULL, driver);

    void* handle = dlopen(driver.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // Comes before dlclose(), while the library is certainly mapped; after the last close it could
    // already be gone.
    KeepGlDriversResident();
    dlclose(handle);

    // RTLD_NOLOAD loads nothing and yields a handle only for a library still mapped. That handle
    // counts as a reference, so it is closed again.
    void* still = dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr);
    if (still) dlclose(still);
}

TEST(GlDriverResidency, OtherLibrariesStillUnload) {
    test::TempFolder folder;
    // The same file name as in the test above, but without a dri parent folder.
    const std::string library = folder / "test_dri.so";
    std::filesystem::copy_file(BM_HSCORE_TEST_FULL, library);

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    KeepGlDriversResident();
    dlclose(handle);

    EXPECT_EQ(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
}  // namespace bm::platform
