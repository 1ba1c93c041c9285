/*
 * Builds the DDraw script module: its constants, its types and the functions that fill rectangles,
 * load pages, make lights and pack colours. The module's state holds the types and pointers to the
 * video device, storage and settings, and the functions that need them go through StateOf. Exec
 * adds the types and enters the page and anim types in process-wide lists; Clear takes them out
 * again. CreateDDrawModule supplies the three pointers, which must be set before scripts call in.
 */
#include "graphics/script/ddraw_module.h"

#include <string>
#include <vector>

#include "core/load_report.h"
#include "core/script_format.h"
#include "core/script_module.h"
#include "graphics/ddraw_page.h"
#include "graphics/page_blit.h"
#include "graphics/script/ddraw_objects.h"
#include "graphics/script/light_functions.h"

namespace bm::graphics {

namespace {

using TypeEntry = core::ModuleType<DDrawState>;

// The type fields of the state, in the order the types are readied.
constexpr TypeEntry kTypes[] = {
    {&kDDrawPageTypeSpec, &DDrawState::pageType},
    {&kDDrawAnimTypeSpec, &DDrawState::animType},
    {&kPartsTypeSpec, &DDrawState::partsType},
    {&kDDrawLightTypeSpec, &DDrawState::lightType},
};

using Types = core::ModuleTypeTable<kTypes>;

// Dereferences without a check, so it is only for a module whose state exists. Clear asks
// Types::StateOf itself because it has to allow for none.
DDrawState& StateOf(PyObject* module) { return *Types::StateOf(module); }

}  // namespace

DDrawState* DDrawStateOf(PyTypeObject* type) { return Types::LiveStateOf(type, kDDrawModuleDef); }

namespace {

// Some values carry two names so that scripts may use either spelling: PageTypePng8 and
// PageTypePNG8 are equal.
constexpr core::ModuleConstant kConstants[] = {
    {"PageTypePng8", PageTypePng8}, {"PageTypePNG8", PageTypePng8}, {"PageTypeJpg32", PageTypeJpg32},
    {"PageTypeJPG32", PageTypeJpg32}, {"PageTypeLast", PageTypeLast}, {"ResTypeSeq", ResTypeSeq},
    {"ResTypeFnt", ResTypeFnt},     {"ResTypeFont", ResTypeFnt},   {"ResTypeLast", ResTypeLast},
    {"ScrSizeX", kScreenRect.right}, {"ScrSizeY", kScreenRect.bottom},
};

PyObject* FillRect(PyObject* module, PyObject* args) {
    ClipRect rect;
    std::uint32_t colour = 0;
    // Clipping defaults to the screen. Each optional argument replaces one side, so a script that
    // passes only the first of them changes just clip.left.
    ClipRect clip = kScreenRect;
    if (!core::ParseScriptArgs(args, "lllll|llll:Fill rect",
                               &rect.left, &rect.top, &rect.right, &rect.bottom, &colour, &clip.left, &clip.top,
                               &clip.right, &clip.bottom))
        return nullptr;
    FillRectClipped(*StateOf(module).video, rect, colour, clip);
    Py_RETURN_NONE;
}

PyObject* FillRectFast(PyObject* module, PyObject* args) {
    ClipRect rect;
    std::uint32_t colour = 0;
    if (!core::ParseScriptArgs(args, "lllll: fill rect clip",
                               &rect.left, &rect.top, &rect.right, &rect.bottom, &colour))
        return nullptr;
    FillRectClipped(*StateOf(module).video, rect, colour, kScreenRect);
    Py_RETURN_NONE;
}

PyObject* PageMake(PyObject* module, PyObject* args) {
    std::string name;
    // Parsed so that a script passing a second argument is accepted; its value has no effect.
    std::uint8_t unused = 0;
    if (!core::ParseScriptArgs(args, "s|b:make page", &name, &unused)) return nullptr;
    const DDrawState& state = StateOf(module);
    std::vector<std::string> problems;
    std::unique_ptr<DDrawPage> page = DDrawPage::Make(*state.storage, name, *state.video, &problems);
    if (!page) PyErr_SetString(PyExc_ValueError, "");
    // Runs whether or not a page was made, so problems that did not stop the load are reported
    // too.
    for (const std::string& problem : problems) core::ReportLoadFailure("DDraw.PageMake(\"" + name + "\")", problem);
    if (!page) return nullptr;
    PyTypeObject* type = StateOf(module).pageType;
    auto* object = PyObject_New(DDrawPageObject, type);
    // If this fails, the unique_ptr still owns the page and deletes it on return.
    if (!object) {
        PyErr_SetString(PyExc_MemoryError, "");
        return nullptr;
    }
    // The sizes are copied before release(), which leaves page null.
    object->sizeX = page->width();
    object->sizeY = page->height();
    object->page = page.release();
    return reinterpret_cast<PyObject*>(object);
}

PyObject* RGBA(PyObject*, PyObject* args) {
    std::uint8_t channel[4] = {};
    if (!core::ParseScriptArgs(args, "bbbb:RGBA", &channel[0], &channel[1], &channel[2], &channel[3])) return nullptr;
    const std::uint32_t value = std::uint32_t{channel[0]} << 24 | std::uint32_t{channel[1]} << 16 |
                                std::uint32_t{channel[2]} << 8 | channel[3];
    // The value goes out as a signed 32-bit number, so a red of 128 or more makes it negative:
    // 255, 0, 0, 255 packs to 0xFF0000FF and returns -16776961.
    return PyLong_FromLong(static_cast<std::int32_t>(value));
}

PyObject* LightMakeFunction(PyObject* module, PyObject*) {
    return NewLight(StateOf(module).lightType);
}

PyObject* LightIsPresentFunction(PyObject* module, PyObject*) {
    return PyBool_FromLong(LightIsPresent(StateOf(module)));
}

PyMethodDef kFunctions[] = {
    {"FillRect", FillRect, METH_VARARGS, nullptr},
    {"FillRectFast", FillRectFast, METH_VARARGS, nullptr},
    {"PageMake", PageMake, METH_VARARGS, nullptr},
    {"LightMake", LightMakeFunction, METH_NOARGS, nullptr},
    {"LightIsPresent", LightIsPresentFunction, METH_NOARGS, nullptr},
    {"RGBA", RGBA, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The page and anim types join the process-wide lists once the state holds them, and leave them
// before the state lets go of them.
void RememberTypes(const DDrawState& state) {
    LiveDDrawTypes().pageTypes.push_back(state.pageType);
    LiveDDrawTypes().animTypes.push_back(state.animType);
}

void ForgetTypes(const DDrawState& state) {
    // Erasing a type that is not listed does nothing, so this may run again when Free follows an
    // earlier Clear.
    std::erase(LiveDDrawTypes().pageTypes, state.pageType);
    std::erase(LiveDDrawTypes().animTypes, state.animType);
}

int Exec(PyObject* module) {
    // Listing the types comes last: if a constant or type cannot be added, the process-wide lists
    // have not been touched.
    if (!core::AddConstants(module, kConstants) || !Types::AddTypes(module)) return -1;
    RememberTypes(StateOf(module));
    return 0;
}

int Clear(PyObject* module) {
    if (const DDrawState* state = Types::StateOf(module)) ForgetTypes(*state);
    return Types::Clear(module);
}

// Python may free a module without having cleared it, so the same clean-up runs from here.
void Free(void* module) { Clear(static_cast<PyObject*>(module)); }

PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Exec)},
    {0, nullptr},
};

}  // namespace

PyModuleDef kDDrawModuleDef = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "DDraw",
    .m_doc = nullptr,
    .m_size = sizeof(DDrawState),
    .m_methods = kFunctions,
    .m_slots = kSlots,
    .m_traverse = Types::Traverse,
    .m_clear = Clear,
    .m_free = Free,
};

PyObject* CreateDDrawModule(VideoDevice& video, const core::Storage& storage,
                            const core::GraphicsSettings& graphicsSettings) {
    return core::MakeScriptModule(kDDrawModuleDef, [&](PyObject* module) {
        // Only addresses are stored, so the device, storage and settings must outlive the module's
        // use of them.
        DDrawState& state = StateOf(module);
        state.video = &video;
        state.storage = &storage;
        state.graphicsSettings = &graphicsSettings;
    });
}

}  // namespace bm::graphics
