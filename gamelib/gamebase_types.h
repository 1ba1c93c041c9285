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

}  // namespace bm::gamelib
