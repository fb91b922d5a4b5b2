// What screen readers find in a list view: a table whose cells are read from the list's
// model, where the first cell of a row with a tick box offers "Toggle" and flips the tick.
// (Qt's own table cells offer "Toggle" on every cell and only select the row with it.)
#pragma once

class QAccessibleInterface;

namespace octavane {

class ListView;

QAccessibleInterface *NewListAccessible(ListView *list);

} // namespace octavane
