#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "gamelib/gamebase_state.h"
#include "core/script_module.h"
#include "gamelib/gamebase_types.h"
#include "gamelib/obj_base.h"
#include "graphics/page_blit.h"
#include "core/script_format.h"

namespace bm::gamelib {

namespace {

// The object is an owned reference, or null for an empty cell. The flag is independent of it:
// storing or releasing an object leaves the flag as it was.
struct CoinCell {
    PyObject* object;
    std::uint8_t flag;
};

using CoinColumn = std::vector<CoinCell>;

// Cells beyond this row are refused: a column that long would not fit memory anyway.
constexpr std::uint32_t kRowLimit = 1u << 20;
// A field wider than this could never hold its cells (each column may reach kRowLimit), so the
// count is refused as memory that cannot be had, before any is asked for.
constexpr std::uint32_t kColumnLimit = 1u << 20;

struct CoinFieldObject {
    PyObject_HEAD
    std::vector<CoinColumn> columns;
};

CoinFieldObject* AsField(PyObject* self) { return reinterpret_cast<CoinFieldObject*>(self); }
std::vector<CoinColumn>& ColumnsOf(PyObject* self) { return AsField(self)->columns; }

// Empties every cell; releasing an object may run script code, so each cell is re-read.
void ReleaseObjects(std::vector<CoinColumn>& columns) {
    for (std::size_t x = 0; x < columns.size(); ++x) {
        for (std::size_t y = 0; y < columns[x].size(); ++y) Py_CLEAR(columns[x][y].object);
    }
}

// Returns null so that a method can raise and return in one statement; callers with another result
// type ignore the value.
PyObject* RaiseValue(const char* message) {
    PyErr_SetString(PyExc_ValueError, message);
    return nullptr;
}

PyObject* FieldNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    // tp_alloc gives raw zeroed memory, so the vector needs a placement new before anything
    // touches it. Until __init__ runs the field has no columns.
    if (self) new (&ColumnsOf(self)) std::vector<CoinColumn>();
    return self;
}

int FieldInit(PyObject* self, PyObject* args, PyObject*) {
    std::int32_t count = 0;
    if (!core::ParseScriptArgs(args, "l:__init__", &count)) return -1;
    if (count < 0) {
        RaiseValue("not valid column count");
        return -1;
    }
    if (static_cast<std::uint32_t>(count) > kColumnLimit) {
        PyErr_NoMemory();
        return -1;
    }
    // The columns are made before the old ones go, so a count that cannot be had leaves the
    // field as it was.
    std::vector<CoinColumn> columns;
    try {
        columns.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return -1;
    }
    columns.swap(ColumnsOf(self));
    ReleaseObjects(columns);
    return 0;
}

int FieldTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    for (const CoinColumn& column : ColumnsOf(self)) {
        // Py_VISIT skips null, so empty cells need no test.
        for (const CoinCell& cell : column) Py_VISIT(cell.object);
    }
    return 0;
}

// Only the references go; columns, lengths and flags stay, so the field remains usable if script
// code still reaches it during collection.
int FieldClear(PyObject* self) {
    ReleaseObjects(ColumnsOf(self));
    return 0;
}

void FieldDealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    ReleaseObjects(ColumnsOf(self));
    ColumnsOf(self).~vector();
    core::FreeHeapInstance(self);
}

// Columns grow by half their length at least, so filling one from the bottom stays cheap. False
// with MemoryError set when the memory cannot be had.
bool GrowColumn(CoinColumn& column, std::uint32_t y) {
    const std::size_t grown = column.size() * 3 / 2;
    try {
        column.resize(std::max<std::size_t>(std::size_t{y} + 1, grown), CoinCell{nullptr, 0});
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return false;
    }
    return true;
}

PyObject* ObjSet(PyObject* self, PyObject* args) {
    GameBaseState* state = GameBaseStateOf(Py_TYPE(self));
    if (!state) return nullptr;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    PyObject* obj = nullptr;
    if (!core::ParseScriptArgs(args, "llO:ObjSet", &x, &y, &obj)) return nullptr;
    if (obj != Py_None && !PyObject_TypeCheck(obj, state->objBaseType)) {
        return RaiseValue("obj should be ObjBase or None");
    }
    if (x >= ColumnsOf(self).size()) return RaiseValue("not valid x");
    if (y >= kRowLimit) return RaiseValue("not valid y");
    CoinColumn& column = ColumnsOf(self)[x];
    if (y >= column.size() && !GrowColumn(column, y)) return nullptr;
    PyObject* stored = obj == Py_None ? nullptr : Py_NewRef(obj);
    Py_XSETREF(column[y].object, stored);
    Py_RETURN_NONE;
}

// The cell at (x, y), or null when either is out of range.
CoinCell* CellAt(PyObject* self, std::uint32_t x, std::uint32_t y) {
    std::vector<CoinColumn>& columns = ColumnsOf(self);
    if (x >= columns.size() || y >= columns[x].size()) return nullptr;
    return &columns[x][y];
}

PyObject* ObjGet(PyObject* self, PyObject* args) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    if (!core::ParseScriptArgs(args, "ll:ObjGet", &x, &y)) return nullptr;
    CoinCell* cell = CellAt(self, x, y);
    return Py_NewRef(cell && cell->object ? cell->object : Py_None);
}

bool ColumnArg(PyObject* self, PyObject* args, core::ScriptFormat<std::uint32_t*> format, std::uint32_t& x) {
    if (!core::ParseScriptArgs(args, format, &x)) return false;
    if (x < ColumnsOf(self).size()) return true;
    RaiseValue("not valid x");
    return false;
}

PyObject* ColSizeYGet(PyObject* self, PyObject* args) {
    std::uint32_t x = 0;
    if (!ColumnArg(self, args, "l:ColSizeYGet", x)) return nullptr;
    // The length includes the spare cells GrowColumn added, so it can exceed the highest row ever
    // set by more than one.
    return PyLong_FromSize_t(ColumnsOf(self)[x].size());
}

// The highest y at or above `floor` that holds an object, or -1.
long HighestObject(const CoinColumn& column, long floor) {
    // Signed on purpose: an empty column starts at -1 and the loop ends at once.
    for (long y = static_cast<long>(column.size()) - 1; y >= floor; --y) {
        if (column[static_cast<std::size_t>(y)].object) return y;
    }
    return -1;
}

PyObject* NotEmptyColFind(PyObject* self, PyObject* args) {
    std::uint32_t x = 0;
    if (!ColumnArg(self, args, "l:NotEmptyColFind", x)) return nullptr;
    return PyLong_FromLong(HighestObject(ColumnsOf(self)[x], 0));
}

PyObject* NotEmptyAllFind(PyObject* self, PyObject*) {
    long best = -1;
    for (const CoinColumn& column : ColumnsOf(self)) {
        // Only rows above the best so far are searched. With top objects at 2, 5 and 3 the floors
        // are 0, 3 and 6; the last search returns -1 and the result stays 5.
        const long found = HighestObject(column, best + 1);
        if (found > best) best = found;
    }
    return PyLong_FromLong(best);
}

PyObject* FlagSetAll(PyObject* self, PyObject* args) {
    std::uint8_t value = 0;
    if (!core::ParseScriptArgs(args, "|b:FlagSetall", &value)) return nullptr;
    for (CoinColumn& column : ColumnsOf(self)) {
        for (CoinCell& cell : column) cell.flag = value;
    }
    Py_RETURN_NONE;
}

PyObject* FlagGet(PyObject* self, PyObject* args) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint8_t fallback = 1;
    if (!core::ParseScriptArgs(args, "ll|b:FlagGet", &x, &y, &fallback)) return nullptr;
    CoinCell* cell = CellAt(self, x, y);
    return PyBool_FromLong(cell ? cell->flag : fallback);
}

PyObject* FlagSet(PyObject* self, PyObject* args) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint8_t value = 1;
    if (!core::ParseScriptArgs(args, "ll|b:FlagSet", &x, &y, &value)) return nullptr;
    if (x >= ColumnsOf(self).size()) return RaiseValue("not valid x");
    CoinCell* cell = CellAt(self, x, y);
    if (!cell) return RaiseValue("not valid y");
    const std::uint8_t old = cell->flag;
    cell->flag = value;
    return PyBool_FromLong(old);
}

// A column's vertical shift: integers (and so booleans) as they are, floats truncated.
bool ShiftOf(PyObject* item, std::int32_t& shift) {
    if (PyLong_Check(item)) {
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(item, &overflow);
        // -1 is also a legitimate shift, so only a pending exception marks failure.
        if (value == -1 && PyErr_Occurred()) return false;
        // An integer too wide for long long counts as 0; one that fits keeps its low 32 bits, so
        // 2^32 + 5 becomes 5.
        shift = overflow == 0 ? static_cast<std::int32_t>(value) : 0;
        return true;
    }
    if (PyFloat_Check(item)) {
        const double value = std::trunc(PyFloat_AS_DOUBLE(item));
        // Casting an out-of-range double is undefined, hence the clamp. NaN and infinities count
        // as 0; -3.9 was cut to -3 above.
        shift = std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -1.0e9, 1.0e9)) : 0;
        return true;
    }
    RaiseValue("vert shift should be int or float type");
    return false;
}

// Drawing runs no script code, so the columns stay as they are for the whole walk.
PyObject* CoinRender(PyObject* self, PyObject* args) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t columnStep = 0;
    std::uint32_t rowStep = 0;
    PyObject* shifts = nullptr;
    graphics::ClipRect clip = graphics::kScreenRect;
    if (!core::ParseScriptArgs(args, "llllO!|llll:CoinRender",
                               &x, &y, &columnStep, &rowStep, core::TypedObject{&PyList_Type, &shifts}, &clip.left,
                               &clip.top, &clip.right, &clip.bottom))
        return nullptr;
    const std::vector<CoinColumn>& columns = ColumnsOf(self);
    if (static_cast<std::size_t>(PyList_GET_SIZE(shifts)) != columns.size()) return RaiseValue("not valid vshift list size");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::int32_t shift = 0;
        if (!ShiftOf(PyList_GET_ITEM(shifts, i), shift)) return nullptr;
        const auto baseX = static_cast<std::int32_t>(x + static_cast<std::uint32_t>(i) * columnStep);
        for (std::size_t j = 0; j < columns[i].size(); ++j) {
            PyObject* object = columns[i][j].object;
            if (!object) continue;
            const auto baseY =
                static_cast<std::int32_t>(y + static_cast<std::uint32_t>(shift) + static_cast<std::uint32_t>(j) * rowStep);
            ObjDraw(reinterpret_cast<ObjBaseObject*>(object), baseX, baseY, clip);
        }
    }
    Py_RETURN_NONE;
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    ReleaseObjects(ColumnsOf(self));
    Py_RETURN_NONE;
}

PyMethodDef kFieldMethods[] = {
    {"ObjSet", ObjSet, METH_VARARGS, nullptr},
    {"ObjGet", ObjGet, METH_VARARGS, nullptr},
    {"ColSizeYGet", ColSizeYGet, METH_VARARGS, nullptr},
    {"NotEmptyColFind", NotEmptyColFind, METH_VARARGS, nullptr},
    {"NotEmptyAllFind", NotEmptyAllFind, METH_NOARGS, nullptr},
    {"FlagSetAll", FlagSetAll, METH_VARARGS, nullptr},
    {"FlagGet", FlagGet, METH_VARARGS, nullptr},
    {"FlagSet", FlagSet, METH_VARARGS, nullptr},
    {"CoinRender", CoinRender, METH_VARARGS, nullptr},
    {"FlushAll", FlushAll, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kFieldSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(FieldNew)},
    {Py_tp_init, reinterpret_cast<void*>(FieldInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(FieldDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(FieldTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(FieldClear)},
    {Py_tp_methods, kFieldMethods},
    {0, nullptr},
};

}  // namespace

PyType_Spec kCoinFieldTypeSpec = {
    .name = "GameBase.CoinFieldType",
    .basicsize = sizeof(CoinFieldObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC,
    .slots = kFieldSlots,
};

}  // namespace bm::gamelib
