/*
 * Gives test code the program's window-manager atom creation.
 */
#include "tests/support/WindowManagerAtoms.h"

#include "ui/platform/WindowManagerAtoms.h"

namespace velmora::test
{

void internWindowManagerAtoms()
{
    WindowManagerAtoms::create();
}

} // namespace velmora::test
