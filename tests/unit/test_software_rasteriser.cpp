/*
 * Checks which OpenGL renderer names count as software rendering, and which value of an
 * environment variable allows it all the same.
 */
#include "platform/software_rasteriser.h"

#include <gtest/gtest.h>

#include "tests/unit/scoped_environment.h"

namespace bm::platform {
namespace {

TEST(SoftwareRasteriser, MesaRasterisersOnTheProcessorAreNoHardware) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // Hardware names can contain "LLVM" or "Mesa" too, so neither word is enough to decide. The
    // zink entry has llvmpipe inside its brackets and still counts as software, and an empty name
    // does not.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"LLVMPIPE", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"virgl (ANGLE (Intel, Mesa Intel(R) Xe Graphics (TGL GT2), OpenGL 4.6))", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(IsSoftwareRasteriser(c.renderer), c.software);
    }
}

TEST(SoftwareRasteriser, AllowedOnlyByTheValueOne) {
    test::ScopedEnvironment environment;
    environment.unset(kAllowSoftwareGlVariable);
    EXPECT_FALSE(SoftwareGlAllowed());
    // "11" begins with the accepted value, so the whole string has to match. A variable that is
    // set but empty refuses just like one that is unset.
    for (const char* refused : {"", "0", "yes", "true", "11"}) {
        environment.set(kAllowSoftwareGlVariable, refused);
        EXPECT_FALSE(SoftwareGlAllowed()) << refused;
    }
    environment.set(kAllowSoftwareGlVariable, "1");
    EXPECT_TRUE(SoftwareGlAllowed());
}

}  // namespace
}  // namespace bm::platform
