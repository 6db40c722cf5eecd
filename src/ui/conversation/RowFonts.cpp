/*
 * Builds the single shared set of fonts and font metrics that row layout and estimates read
 * through get(). The set is made once on first use and returned by reference for the rest of the
 * run.
 */
#include "ui/conversation/RowFonts.h"

#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"

// Each metrics member is built from a font in this same list. That works only because the header
// declares all QFont members before the QFontMetricsF members; reordering them would measure fonts
// not yet built.
RowFonts::RowFonts()
    : name(ZorvikFont::system(13.5, QFont::DemiBold)), badge(ZorvikFont::system(9, QFont::Bold)),
      time(ZorvikFont::system(10.5)), edited(ZorvikFont::system(10)), text(ZorvikFont::system(13.5)),
      replyAuthor(ZorvikFont::system(11, QFont::DemiBold)), replyContent(ZorvikFont::system(11)),
      fileName(ZorvikFont::system(12.5, QFont::Medium)), openButton(ZorvikFont::system(10.5)),
      pollQuestion(ZorvikFont::system(13, QFont::Bold)), pollOption(ZorvikFont::system(12.5)),
      pollVotes(ZorvikFont::system(11.5, QFont::DemiBold)), chipEmoji(ZorvikIcons::emojiFont(12)),
      chipCount(ZorvikFont::system(11, QFont::DemiBold)), icon10(ZorvikIcons::font(10)),
      iconFile(ZorvikIcons::font(15)), iconPoll(ZorvikIcons::font(14)), nameMetrics(name),
      badgeMetrics(badge), timeMetrics(time), editedMetrics(edited), textMetrics(text),
      replyAuthorMetrics(replyAuthor), replyContentMetrics(replyContent), fileNameMetrics(fileName),
      openButtonMetrics(openButton), pollQuestionMetrics(pollQuestion), pollOptionMetrics(pollOption),
      pollVotesMetrics(pollVotes), chipEmojiMetrics(chipEmoji), chipCountMetrics(chipCount)
{}

const RowFonts& RowFonts::get()
{
    // Made on first use on the main thread, after the application exists.
    static const RowFonts fonts;
    // Every call returns the same object, which lives until the program ends.
    return fonts;
}
