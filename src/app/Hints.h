#pragma once

class QString;
class QWidget;

/// Gives a control its hint. The main window shows it in the hint area on
/// mouse-over and focus; its plain text also becomes the accessible
/// description, and the accessible name of a control that has no caption.
void SetHint(QWidget* control, const QString& html);

/// The hint given by SetHint, empty when the control has none.
QString HintOf(const QWidget* control);

/// A hint without its markup, for accessibility clients.
QString PlainHint(const QString& html);
