#include "Automatable.h"

namespace platform {

Automatable::~Automatable() = default;

} // namespace platform
