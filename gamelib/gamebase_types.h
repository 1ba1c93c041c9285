#pragma once
#include <Python.h>

namespace bm::gamelib {

// The PyType_Spec of each GameBase type; the module makes each a heap type bound to itself.
extern PyType_Spec kQueueTypeSpec;
extern PyType_Spec kQueueIterTypeSpec;
extern PyType_Spec kArray2DTypeSpec;
extern PyType_Spec kObjBaseTypeSpec;
extern PyType_Spec kObjListTypeSpec;
extern PyType_Spec kObjListIterTypeSpec;
extern PyType_Spec kCoinFieldTypeSpec;

// Shared by the types: frees a GC instance of a heap type and drops the instance's type reference.
inline void FreeHeapInstance(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

}  // namespace bm::gamelib
