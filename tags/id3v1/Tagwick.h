// The Tagwick module of the tag library in one include: ID3v1 and Lyrics3 v2
// tags (TID3v1Tag, TID3LyricsFrame, StripEndTags) and the ID3v1 genre list.
#pragma once

#include "id3v1/ID3v1Genres.h"
#include "id3v1/ID3v1Tag.h"
#include "id3v1/Lyrics3Tag.h"
