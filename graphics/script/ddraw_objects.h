#pragma once
#include <Python.h>

#include <cstdint>
#include <vector>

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
    const core::Storage* storage;
    const core::GraphicsSettings* graphicsSettings;
    PyTypeObject* pageType;
    PyTypeObject* animType;
    PyTypeObject* partsType;
    PyTypeObject* lightType;
};

// The state of the DDraw module that made `type` (or the type a script subclassed), for a call
// from a script; null with RuntimeError once that module has ended.
DDrawState* DDrawStateOf(PyTypeObject* type);

extern PyType_Spec kDDrawPageTypeSpec;
extern PyType_Spec kDDrawAnimTypeSpec;
extern PyType_Spec kDDrawLightTypeSpec;
extern PyType_Spec kPartsTypeSpec;

// The page and anim types in the states of the DDraw modules alive in the process, usually one
// of each. Objects are told apart by them: a page made by any live DDraw module passes, whichever
// module or engine asks (tests make several modules in one interpreter), and none does once its
// module's state has let go of its types. The engines ask for every object of every frame, so
// the test stays inline.
struct DDrawTypeLists {
    std::vector<PyTypeObject*> pageTypes;
    std::vector<PyTypeObject*> animTypes;
};

inline DDrawTypeLists& LiveDDrawTypes() {
    static DDrawTypeLists lists;
    return lists;
}

inline bool IsOfAnyType(PyObject* object, const std::vector<PyTypeObject*>& types) {
    if (!object) return false;
    for (PyTypeObject* type : types)
        if (PyObject_TypeCheck(object, type)) return true;
    return false;
}

// The page behind a script object, or null when it is not a DDrawPage.
inline DDrawPage* PageOf(PyObject* object) {
    return IsOfAnyType(object, LiveDDrawTypes().pageTypes) ? reinterpret_cast<DDrawPageObject*>(object)->page : nullptr;
}
// The anim behind a script object, or null when it is not a DDrawAnim.
inline DDrawAnimObject* AnimOf(PyObject* object) {
    return IsOfAnyType(object, LiveDDrawTypes().animTypes) ? reinterpret_cast<DDrawAnimObject*>(object) : nullptr;
}
// An entry of an anim, the index wrapping into the count both ways. The anim is not empty.
std::uint16_t AnimEntry(const DDrawAnimObject& anim, std::int64_t index);

// A new DDrawLight of the module's type, without lights.
PyObject* NewLight(PyTypeObject* type);

// A new, empty DDrawAnim of the module's type with room for `capacity` entries.
DDrawAnimObject* NewAnim(PyTypeObject* type, std::uint32_t capacity);

}  // namespace bm::graphics
