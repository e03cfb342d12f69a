#pragma once

class QWidget;

/// Makes SIGINT, SIGTERM and SIGHUP close Window as its close button does.
/// The handlers only write to a pipe; the window is closed from the event loop.
void CloseOnSignals(QWidget* window);
