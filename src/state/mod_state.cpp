#include "state/mod_state.h"

namespace ostrelle {

ModStateData ModState;

}  // namespace ostrelle
