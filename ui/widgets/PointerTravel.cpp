#include "ui/widgets/PointerTravel.h"

bool PointerTravel::movedSincePress (const juce::MouseEvent& event)
{
    // The event's own flag holds "moved or held"; of the two, only a move counts. The source keeps
    // whether the pointer went away during the press, also when it came back to the same place.
    return event.mouseWasDraggedSinceMouseDown()
        && (event.source.hasMovedSignificantlySincePressed() || event.getDistanceFromDragStart() >= 4);
}
