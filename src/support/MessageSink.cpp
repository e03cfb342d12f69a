/*
 * Routes messages to one process-wide sink held in an atomic pointer, which starts at a
 * standard-error writer and returns to it on null, so showing a message needs no null check.
 */
#include "support/MessageSink.h"

#include <atomic>
#include <cstdio>

namespace scalora {

namespace {

class TStdErrSink final : public IMessageSink {
 public:
  void ShowMessage(TMessageKind, const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
};

TStdErrSink gDefaultSink;
std::atomic<IMessageSink*> gSink{&gDefaultSink};

}  // namespace

void SetMessageSink(IMessageSink* sink) { gSink.store(sink ? sink : &gDefaultSink); }

IMessageSink* CurrentMessageSink() { return gSink.load(); }

void ShowMessage(TMessageKind kind, const std::string& text) { gSink.load()->ShowMessage(kind, text); }

}  // namespace scalora
