// Whether a standard stream is a terminal, and how wide it is, for front ends that show progress
// only to a person and fit it to the terminal's line.
#pragma once

namespace platform {

enum class StandardStream { Output, Error };

// True when the stream is attached to a terminal.
bool isTerminal(StandardStream stream);

// The width in columns of the terminal on the stream, or 0 when it is none or does not say.
int terminalColumns(StandardStream stream);

// Makes a SIGWINCH (the terminal was resized) mark the width for reading again; once per process.
void watchTerminalResizes();

// The width of the terminal on one stream, read once and again after each resize, so that asking
// for it often costs nothing. Not for several threads at once.
class TerminalWidth {
  public:
    explicit TerminalWidth(StandardStream stream) : m_stream(stream) {}
    // Returns the width in columns, 0 when not known.
    int columns();

  private:
    StandardStream m_stream;
    int m_columns = -1;
    unsigned m_resizesSeen = 0;
};

}  // namespace platform
