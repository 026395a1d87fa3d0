// The forms the trace's own stream takes.
#ifndef TRACE_FORMAT_H_
#define TRACE_FORMAT_H_

enum class TraceFormat {
  text,  // narration, and drawings as text
  dot,   // narration as "//" comments, drawings as Graphviz digraphs
  json,  // a JSON record a line for each picture (see lesson_json.h)
};

#endif  // TRACE_FORMAT_H_
