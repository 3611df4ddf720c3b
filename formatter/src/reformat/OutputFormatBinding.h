// Preparing an output format for a reformat: the components of compound
// output formats are linked to their enclosing components and to their
// formats, and every component that repeats is given the input field whose
// instances drive its repeats (its controlling field). The bindings are
// reset and made again at every reformat, because the controlling fields
// depend on the parsed input.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFORMATBINDING_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFORMATBINDING_H_

class FormatComponent;
class Formatter;
class OutputFormat;

// Compound formats: every component, at every depth, forgets its
// controlling field. Flat formats: nothing.
void resetComponents(OutputFormat* format);

// Compound formats: links each component to the parent record and its
// format, then binds the component's format with the component as record.
// Flat formats standing for a component (record not null): the first
// mandatory field of access mode 2, 4 or 8 whose input field occurs, else
// the last such optional field that occurs, becomes the record's
// controlling field.
void bindComponents(Formatter* formatter, OutputFormat* format, FormatComponent* record);

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFORMATBINDING_H_
