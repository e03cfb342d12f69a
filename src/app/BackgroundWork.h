#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

/// Runs Work on another thread and waits for it. Work that takes longer than
/// a moment gets a window-modal dialog showing Label with a button that sets
/// the stop flag Work watches. False when the user stopped it.
bool RunWithProgress(QWidget* parent, const QString& label, const std::function<void(const std::atomic<bool>& stop)>& work);
