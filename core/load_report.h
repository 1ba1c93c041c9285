#pragma once
#include <string_view>

namespace bm::core {

// The line a game maker reads beside a load error whose text the scripts keep as it is (an empty
// ValueError, "can't init buff ..."): "brightmine: CALL: WHY" on the interpreter's standard error,
// so it stands next to the traceback it explains. Texts are taken as Latin-1, like every name a
// script passes.
void ReportLoadFailure(std::string_view call, std::string_view why);

}  // namespace bm::core
