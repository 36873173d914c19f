// The ID3v1 genre table and its lookups.
#include "id3v1/ID3v1Genres.h"

#include <algorithm>

namespace tags {

// The position in this table is the genre byte itself, so the entries must keep their order, and
// kID3v1GenreOther must go on pointing at "Other". A missing entry would still compile and leave
// an empty name at the end. GenreIndexOf compares with these spellings exactly, so altering one
// makes text with the former spelling save as 12.
const std::array<std::u16string_view, kID3v1GenreCount> ID3v1Genres{
    /*   0 */ u"Blues", u"Classic Rock", u"Country", u"Dance", u"Disco",
    /*   5 */ u"Funk", u"Grunge", u"Hip-Hop", u"Jazz", u"Metal",
    /*  10 */ u"New Age", u"Oldies", u"Other", u"Pop", u"R&B",
    /*  15 */ u"Rap", u"Reggae", u"Rock", u"Techno", u"Industrial",
    /*  20 */ u"Alternative", u"Ska", u"Death Metal", u"Pranks", u"Soundtrack",
    /*  25 */ u"Euro-Techno", u"Ambient", u"Trip-Hop", u"Vocal", u"Jazz+Funk",
    /*  30 */ u"Fusion", u"Trance", u"Classical", u"Instrumental", u"Acid",
    /*  35 */ u"House", u"Game", u"Sound Clip", u"Gospel", u"Noise",
    /*  40 */ u"AlternRock", u"Bass", u"Soul", u"Punk", u"Space",
    /*  45 */ u"Meditative", u"Instrumental Pop", u"Instrumental Rock", u"Ethnic", u"Gothic",
    /*  50 */ u"Darkwave", u"Techno-Industrial", u"Electronic", u"Pop-Folk", u"Eurodance",
    /*  55 */ u"Dream", u"Southern Rock", u"Comedy", u"Cult", u"Gangsta",
    /*  60 */ u"Top 40", u"Christian Rap", u"Pop/Funk", u"Jungle", u"Native American",
    /*  65 */ u"Cabaret", u"New Wave", u"Psychedelic", u"Rave", u"Showtunes",
    /*  70 */ u"Trailer", u"Lo-Fi", u"Tribal", u"Acid Punk", u"Acid Jazz",
    /*  75 */ u"Polka", u"Retro", u"Musical", u"Rock & Roll", u"Hard Rock",
    /*  80 */ u"Folk", u"Folk-Rock", u"National Folk", u"Swing", u"Fast Fusion",
    /*  85 */ u"Bebob", u"Latin", u"Revival", u"Celtic", u"Bluegrass",
    /*  90 */ u"Avantgarde", u"Gothic Rock", u"Progressive Rock", u"Psychedelic Rock", u"Symphonic Rock",
    /*  95 */ u"Slow Rock", u"Big Band", u"Chorus", u"Easy Listening", u"Acoustic",
    /* 100 */ u"Humour", u"Speech", u"Chanson", u"Opera", u"Chamber Music",
    /* 105 */ u"Sonata", u"Symphony", u"Booty Bass", u"Primus", u"Porn Groove",
    /* 110 */ u"Satire", u"Slow Jam", u"Club", u"Tango", u"Samba",
    /* 115 */ u"Folklore", u"Ballad", u"Power Ballad", u"Rhythmic Soul", u"Freestyle",
    /* 120 */ u"Duet", u"Punk Rock", u"Drum Solo", u"A capella", u"Euro-House",
    /* 125 */ u"Dance Hall", u"Goa", u"Drum & Bass", u"Club-House", u"Hardcore",
    /* 130 */ u"Terror", u"Indie", u"BritPop", u"Negerpunk", u"Polsk Punk",
    /* 135 */ u"Beat", u"Christian Gangsta Rap", u"Heavy Metal", u"Black Metal", u"Crossover",
    /* 140 */ u"Contemporary Christian", u"Christian Rock", u"Merengue", u"Salsa", u"Trash Metal",
    /* 145 */ u"Anime", u"JPop", u"SynthPop", u"Abstract", u"Art Rock",
    /* 150 */ u"Baroque", u"Bhangra", u"Big Beat", u"Breakbeat", u"Chillout",
    /* 155 */ u"Downtempo", u"Dub", u"EBM", u"Eclectic", u"Electro",
    /* 160 */ u"Electroclash", u"Emo", u"Experimental", u"Garage", u"Global",
    /* 165 */ u"IDM", u"Illbient", u"Industro-Goth", u"Jam Band", u"Krautrock",
    /* 170 */ u"Leftfield", u"Lounge", u"Math Rock", u"New Romantic", u"Nu-Breakz",
    /* 175 */ u"Post-Punk", u"Post-Rock", u"Psytrance", u"Shoegaze", u"Space Rock",
    /* 180 */ u"Trop Rock", u"World Music", u"Neoclassical", u"Audiobook", u"Audio Theatre",
    /* 185 */ u"Neue Deutsche Welle", u"Podcast", u"Indie Rock", u"G-Funk", u"Dubstep",
    /* 190 */ u"Garage Rock", u"Psybient",
};

// The named range is tested first, then 255, so that just 192 to 254 reach the decimal text.
// GenreIndexOf reads that text back to the same number: 200 becomes "200" and then 200 again. The
// empty text for 255 has no such way back and gives 12.
std::u16string GenreNameOf(std::uint8_t Number) {
  if (Number < kID3v1GenreCount) return std::u16string(ID3v1Genres[Number]);
  if (Number == kID3v1NoGenre) return {};
  const std::string digits = std::to_string(Number);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string GenreNameOrOther(std::uint8_t Number) {
  // The index is chosen before the table is touched, so 192 to 255 cannot read past its end. 255
  // gets a name here too, where GenreNameOf gives empty text.
  return std::u16string(ID3v1Genres[Number < kID3v1GenreCount ? Number : kID3v1GenreOther]);
}

std::uint8_t GenreIndexOf(std::u16string_view Text) {
  // Empty text is excluded first because all_of is true for an empty range, which would make it
  // number 0, "Blues". A sign or a space makes the text no number: "-5" and " 17" go to the name
  // lookup and end as 12.
  const bool isNumber =
      !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  if (isNumber) {
    // The low eight bits of a number of any length: only the remainder modulo 256 matters.
    unsigned value = 0;
    // The mask after each digit keeps the next step at 2559 or less, so no length overflows: "300"
    // runs through 3, 30 and 44.
    for (char16_t c : Text) value = (value * 10 + static_cast<unsigned>(c - u'0')) & 0xFF;
    return static_cast<std::uint8_t>(value);
  }
  // Repoints only the local view, and must do so before the search, since the table holds just the
  // second spelling; the result is 67.
  if (Text == u"Psychadelic") Text = u"Psychedelic";
  const auto found = std::find(ID3v1Genres.begin(), ID3v1Genres.end(), Text);
  return found == ID3v1Genres.end() ? kID3v1GenreOther : static_cast<std::uint8_t>(found - ID3v1Genres.begin());
}

}  // namespace tags
