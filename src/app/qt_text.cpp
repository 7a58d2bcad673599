#include "app/qt_text.h"

#include <QTextBoundaryFinder>

#include "app/qt_style.h"

namespace qf {

namespace {

// Past this many grapheme clusters a line runs off any board and a wrapped
// label off its bottom, unless the text is made of zero-width characters.
constexpr qsizetype kMostClustersShown = 4096;
// Clusters are looked for in this many code units at most: eight per cluster
// leaves room for combining marks and emoji sequences.
constexpr qsizetype kClusterSearchUnits = kMostClustersShown * 8;
// A box of this many characters is about half a screen high.
constexpr qsizetype kMessageHeadUnits = 900;
constexpr qsizetype kMessageTailUnits = 200;

// What cannot be drawn on one line shows as U+FFFD, which every installed face
// draws; a tab is a gap, as on a single line it would be.
char16_t printable(char16_t c) {
    if (c == u'\t') {
        return u' ';
    }
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool line_break = c == 0x2028 || c == 0x2029;
    return control || line_break ? static_cast<char16_t>(QChar::ReplacementCharacter) : c;
}

// Moves a position in text back to the start of the grapheme cluster it falls in.
qsizetype cluster_start(const QString& text, qsizetype position) {
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    clusters.setPosition(position);
    if (clusters.isAtBoundary()) {
        return position;
    }
    const qsizetype start = clusters.toPreviousBoundary();
    return start < 0 ? 0 : start;
}

}  // namespace

QString printable_text(std::string_view utf8) {
    QString text = to_qstring(utf8);
    for (QChar& c : text) {
        c = QChar(printable(c.unicode()));
    }
    return text;
}

QString label_text(std::string_view utf8) {
    QString text = printable_text(utf8);
    if (text.size() <= kMostClustersShown) {
        return text;
    }
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, QStringView(text).left(kClusterSearchUnits));
    qsizetype end = 0;
    for (qsizetype n = 0; n < kMostClustersShown; ++n) {
        const qsizetype next = clusters.toNextBoundary();
        if (next < 0) {
            break;
        }
        end = next;
    }
    text.truncate(end);
    return text;
}

QString message_text(std::string_view utf8) {
    QString text = printable_text(utf8);
    if (text.size() <= kMessageHeadUnits + kMessageTailUnits) {
        return text;
    }
    const qsizetype head_end = cluster_start(text, kMessageHeadUnits);
    const qsizetype tail_start = cluster_start(text, text.size() - kMessageTailUnits);
    return text.left(head_end) + QStringLiteral(" \u2026 ") + text.mid(tail_start);
}

}  // namespace qf
