#pragma once

#include <QFont>
#include <QFontMetricsF>

// The fonts of a message row, made once: building fonts and their metrics per row would cost more than the
// layout itself.
struct RowFonts
{
    QFont name, badge, time, edited, text, replyAuthor, replyContent, fileName, openButton, pollQuestion,
        pollOption, pollVotes, chipEmoji, chipCount, icon10, iconFile, iconPoll;
    QFontMetricsF nameMetrics, badgeMetrics, timeMetrics, editedMetrics, textMetrics, replyAuthorMetrics,
        replyContentMetrics, fileNameMetrics, openButtonMetrics, pollQuestionMetrics, pollOptionMetrics,
        pollVotesMetrics, chipEmojiMetrics, chipCountMetrics;

    static const RowFonts& get();

private:
    RowFonts();
};
