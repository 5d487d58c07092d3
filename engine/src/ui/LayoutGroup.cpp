// Row, column and grid placement of a group's children. Runs every frame after Update, so a list
// filled during Update or Start is in place before it is drawn; it walks the children twice and
// allocates nothing.

#include <cmath>

#include "engine/Log.h"
#include "engine/Ui.h"

namespace engine::ui {

namespace {

RectTransform* LaidOutChild(const Transform& t) {
  if (!t.gameObject().activeSelf()) return nullptr;  // hidden slots leave no gap
  return t.gameObject().GetComponent<RectTransform>();
}

// Gives `child` top-left point anchors and puts its rectangle's top-left corner at (x, y), measured
// from the group's top-left corner downwards (canvas units).
void Place(RectTransform& child, float x, float y, Vector2 size, bool setSize) {
  const Vector2 topLeft{0, 1};
  if (child.anchorMin != topLeft) child.anchorMin = topLeft;
  if (child.anchorMax != topLeft) child.anchorMax = topLeft;
  if (setSize && child.sizeDelta != size) child.sizeDelta = size;
  const Vector2 p = child.pivot;
  const Vector2 want{x + p.x * size.x, -(y + (1 - p.y) * size.y)};
  if (child.anchoredPosition() != want) child.SetAnchoredPosition(want);
}

}  // namespace

void LayoutGroup::Apply() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) {
    if (!warnedNoRect_.value) {
      warnedNoRect_.value = true;
      Log::Warning("LayoutGroup: '" + name() + "' has no RectTransform; its children stay where they are");
    }
    return;
  }
  const auto& children = transform().children();
  int count = 0;
  Vector2 sum, largest;  // of the children's own sizes, for rows and columns
  for (Transform* t : children) {
    if (RectTransform* c = LaidOutChild(*t)) {
      ++count;
      sum = sum + c->sizeDelta;
      largest = {std::max(largest.x, c->sizeDelta.x), std::max(largest.y, c->sizeDelta.y)};
    }
  }

  Rect r = self->rect();
  const Vector2 cell{std::max(0.0f, cellSize.x), std::max(0.0f, cellSize.y)};
  int columns = 1, rows = 1;
  Vector2 block;  // the children's block without padding
  switch (kind) {
    case Kind::Horizontal:
      block = {sum.x + spacing.x * std::max(0, count - 1), largest.y};
      break;
    case Kind::Vertical:
      block = {largest.x, sum.y + spacing.y * std::max(0, count - 1)};
      break;
    case Kind::Grid: {
      const int fixed = std::max(1, constraintCount);
      if (constraint == Constraint::FixedColumnCount) {
        columns = fixed;
      } else if (constraint == Constraint::FixedRowCount) {
        columns = std::max(1, (count + fixed - 1) / fixed);
      } else {
        const float inner = r.width - padding.left - padding.right;
        const float step = cell.x + spacing.x;
        columns = step > 0 ? std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f))) : 1;
      }
      columns = std::max(1, std::min(columns, std::max(1, count)));
      rows = std::max(1, (count + columns - 1) / columns);
      block = count == 0 ? Vector2{} : Vector2{columns * cell.x + (columns - 1) * spacing.x, rows * cell.y + (rows - 1) * spacing.y};
      break;
    }
  }
  contentSize_ = {block.x + padding.left + padding.right, block.y + padding.top + padding.bottom};

  if (fitContentSize) {
    const bool alongX = kind == Kind::Horizontal || (kind == Kind::Grid && constraint == Constraint::FixedRowCount);
    if (alongX && r.width != contentSize_.x) self->sizeDelta.x += contentSize_.x - r.width;
    if (!alongX && r.height != contentSize_.y) self->sizeDelta.y += contentSize_.y - r.height;
    r = self->rect();
  }

  const Vector2 align = AnchorFractions(childAlignment);
  const float innerW = r.width - padding.left - padding.right;
  const float innerH = r.height - padding.top - padding.bottom;
  const float startX = padding.left + align.x * (innerW - block.x);
  const float startY = padding.top + align.y * (innerH - block.y);

  float cursor = 0;
  int index = 0;
  for (Transform* t : children) {
    RectTransform* c = LaidOutChild(*t);
    if (!c) continue;
    const Vector2 size = c->sizeDelta;
    switch (kind) {
      case Kind::Horizontal:
        Place(*c, startX + cursor, startY + align.y * (block.y - size.y), size, false);
        cursor += size.x + spacing.x;
        break;
      case Kind::Vertical:
        Place(*c, startX + align.x * (block.x - size.x), startY + cursor, size, false);
        cursor += size.y + spacing.y;
        break;
      case Kind::Grid: {
        // Row by row from the top-left corner, whatever the constraint.
        const int column = index % columns;
        const int row = index / columns;
        Place(*c, startX + column * (cell.x + spacing.x), startY + row * (cell.y + spacing.y), cell, true);
        break;
      }
    }
    ++index;
  }
}

}  // namespace engine::ui
