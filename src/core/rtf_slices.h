// Joins the RTF of consecutive slices of one document into the RTF of the
// whole, so that the editor can stream a long transcript out a slice at a
// time (each slice a short stretch of the UI thread) and still leave one
// document that reads back as the whole would.
//
// Each slice is a complete RTF document as the rich-edit control writes a
// selection: "{\rtf1", the document's control words, a font table, a colour
// table, a generator group, then the body. The join keeps the first slice's
// document words, merges the tables (each distinct font or colour once),
// renumbers the font and colour references of every body, and puts the
// bodies one after the other, each but the first after a "\plain".
//
// That is how the control writes a slice: its character formatting from
// the reader's default (which "\plain" restores), and its paragraph
// formatting only where it differs from the paragraph before, also the one
// before the slice, so the paragraph formatting must run on from body to
// body as it would in the whole document.
//
// Every slice but the first must start at a paragraph start. Anything the
// join does not know for certain how to merge (a style sheet, a list table,
// a table's rows, a table without the grouped form, a reference to no
// entry, different document words, text in a default font that differs
// between slices) fails the join, and the caller takes the whole document
// in one piece instead. Portable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelvo {

std::optional<std::string> joinRtfSlices(const std::vector<std::string>& slices);

}  // namespace zelvo
