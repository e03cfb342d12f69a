#pragma once

#include <string>

namespace scalora {

enum class TMessageKind { mkInformation, mkWarning, mkError };

/// Where code without a window "shows a dialog". The window program installs
/// one backed by a message box; the default writes to standard error.
class IMessageSink {
 public:
  virtual ~IMessageSink() = default;
  virtual void ShowMessage(TMessageKind kind, const std::string& text) = 0;
};

/// Installs Sink (not owned) for the whole process; nullptr restores the default.
void SetMessageSink(IMessageSink* sink);

/// The sink in use (the default one when none was installed).
IMessageSink* CurrentMessageSink();

/// Shows Text through the installed sink.
void ShowMessage(TMessageKind kind, const std::string& text);

}  // namespace scalora
