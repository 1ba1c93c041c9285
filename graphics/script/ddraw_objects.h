#pragma once
#include <Python.h>

#include <cstdint>

#include "core/settings_layout.h"
#include "core/storage.h"

namespace bm::graphics {

class DDrawPage;
class VideoDevice;

// A page as scripts hold it.
struct DDrawPageObject {
    PyObject_HEAD
    DDrawPage* page;  // owned
    // Copies for the scripts, which may write them; drawing uses the page's own size.
    std::uint32_t sizeX;
    std::uint32_t sizeY;
};

// A list of frame numbers; 65535 stands for an empty name.
struct DDrawAnimObject {
    PyObject_HEAD
    std::uint32_t count;
    std::uint16_t* frames;  // owned, `count` entries
};

inline constexpr std::uint16_t kEmptyFrame = 65535;

// The DDraw module's per-module state: the services it uses, which outlive it, and its types.
struct DDrawState {
    VideoDevice* video;
    const host::Storage* storage;
    const host::GraphicsSettings* graphicsSettings;
    PyObject* pageType;
    PyObject* animType;
    PyObject* partsType;
    PyObject* lightType;
};

extern PyType_Spec kDDrawPageTypeSpec;
extern PyType_Spec kDDrawAnimTypeSpec;
extern PyType_Spec kDDrawLightTypeSpec;
extern PyType_Spec kPartsTypeSpec;

// The page behind a script object, or null when it is not a DDrawPage: an instance of the page
// type in the state of the DDraw module that made its type. The object keeps that module alive,
// so a page of any DDraw module passes, whichever module asks; none does once its module's state
// has been torn down.
DDrawPage* PageOf(PyObject* object);
// The anim behind a script object, or null when it is not a DDrawAnim, by the same rule.
DDrawAnimObject* AnimOf(PyObject* object);
// An entry of an anim, the index wrapping into the count both ways. The anim is not empty.
std::uint16_t AnimEntry(const DDrawAnimObject& anim, std::int64_t index);

// A new DDrawLight of the module's type, without lights.
PyObject* NewLight(PyTypeObject* type);

// A new, empty DDrawAnim of the module's type with room for `capacity` entries.
DDrawAnimObject* NewAnim(PyTypeObject* type, std::uint32_t capacity);

}  // namespace bm::graphics
