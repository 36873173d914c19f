// TID3v2Frames: the ordered, owning list of frames of a tag (or of a chapter
// frame's sub-frames), with the frame-list operations and the typed accessors
// that read and write frame bodies.
//
// Accessors come in pairs: one takes a frame index (any frame, read in the
// accessor's layout), one a frame ID (the first frame with that ID; a setter
// appends one when there is none). Getters give empty values for a bad index
// or a missing frame; setters rewrite the whole body and return false when
// they cannot. None throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Stream.h"
#include "id3v2/ID3v2Frame.h"
#include "id3v2/ID3v2Types.h"

namespace tags {

class TID3v2Tag;

class TID3v2Frames {
 public:
  // nested: the list of a chapter frame's sub-frames. Chapter frames inside it
  // stay plain frames, so that a crafted tag cannot nest them without limit.
  explicit TID3v2Frames(TID3v2Tag* root = nullptr, bool nested = false);
  virtual ~TID3v2Frames();
  TID3v2Frames(const TID3v2Frames&) = delete;
  TID3v2Frames& operator=(const TID3v2Frames&) = delete;

  TID3v2Tag* Root;
  std::vector<std::unique_ptr<TID3v2Frame>> Frames;

  std::int64_t FrameCount() const { return static_cast<std::int64_t>(Frames.size()); }

  // Frees every frame and empties the list.
  void Clear();
  void DeleteAllFrames() { Clear(); }
  int AddFrame(const TFrameID& FrameID);
  int AddFrame(const std::u16string& FrameID);
  TID3v2Frame* AddFrameEx(const std::u16string& FrameID);
  int FrameExists(const TFrameID& FrameID) const;
  int FrameExists(const std::u16string& FrameID) const;
  int FrameTypeCount(const TFrameID& FrameID) const;
  int FrameTypeCount(const std::u16string& FrameID) const;
  int CoverArtCount() const;
  bool DeleteFrame(int FrameIndex);
  // Only the first frame with that ID.
  bool DeleteFrame(const TFrameID& FrameID);
  bool DeleteFrame(const std::u16string& FrameID);
  void DeleteAllCoverArts();
  void AssignFrames(const TID3v2Frames& Source);

  // Loading one frame at the stream's position. No frame may reach beyond
  // End (the end of the tag or of the body that holds the frames); without
  // End, the end of the stream.
  bool LoadFrame(TStream& Stream);
  bool LoadFrame(TStream& Stream, std::int64_t End);
  void LoadFrameData(TStream& Stream, int FrameIndex);
  void LoadFrameData(TStream& Stream, int FrameIndex, std::int64_t End);
  // Writing.
  std::uint32_t FullFrameSize(std::uint32_t FrameIndex) const;
  int WriteAllFrames(TStream& Stream);
  // Version 2.2 conversion.
  bool Convertv2Tov3(int FrameIndex);
  bool Convertv2PICtoAPIC(int FrameIndex);

  // --- Text, URL and time frames -------------------------------------------
  std::u16string GetText(int FrameIndex, bool ReturnNativeText = false) const;
  std::u16string GetText(const std::u16string& FrameID, bool ReturnNativeText = false) const;
  bool SetText(int FrameIndex, const std::u16string& Text, TID3v2TextEncoding TextEncoding);
  bool SetText(const std::u16string& FrameID, const std::u16string& Text, TID3v2TextEncoding TextEncoding);
  bool GetTextMultiple(int FrameIndex, TStrings& List);
  bool GetTextMultiple(const std::u16string& FrameID, TStrings& List);
  bool SetTextMultiple(int FrameIndex, const TStrings& List, TID3v2TextEncoding TextEncoding);
  bool SetTextMultiple(const std::u16string& FrameID, const TStrings& List, TID3v2TextEncoding TextEncoding);
  bool SetRawText(int FrameIndex, const std::u16string& Text);
  bool SetRawText(const std::u16string& FrameID, const std::u16string& Text);
  std::u16string GetURL(int FrameIndex);
  std::u16string GetURL(const std::u16string& FrameID);
  bool SetURL(int FrameIndex, const std::u16string& URL);
  bool SetURL(const std::u16string& FrameID, const std::u16string& URL);
  TDateTime GetTime(int FrameIndex);
  TDateTime GetTime(const std::u16string& FrameID);
  bool SetTime(int FrameIndex, TDateTime DateTime);
  bool SetTime(const std::u16string& FrameID, TDateTime DateTime);
  TID3v2FrameErrors CheckValidFrame(int FrameIndex);

  // --- Pictures --------------------------------------------------------------
  // APIC bodies: encoding byte, MIME type (one byte per character, zero
  // terminated), picture type byte, description in the body's encoding, then
  // the picture bytes to the end of the body. The setters write the
  // description in Root->APICTextEncodingToWrite and keep the old body when
  // they fail.
  bool GetCoverPictureStream(int FrameIndex, TStream& PictureStream, std::u16string& MIMEType,
                             std::u16string& Description, int& CoverType);
  bool GetCoverPictureStream(const std::u16string& FrameID, TStream& PictureStream, std::u16string& MIMEType,
                             std::u16string& Description, int& CoverType);
  // Bytes (may be null) receives the picture bytes.
  bool GetCoverPictureInfo(int FrameIndex, std::u16string& MIMEType, std::u16string& Description, int& CoverType,
                           std::vector<std::uint8_t>* Bytes);
  bool GetCoverPictureInfo(const std::u16string& FrameID, std::u16string& MIMEType, std::u16string& Description,
                           int& CoverType, std::vector<std::uint8_t>* Bytes);
  // The fields as places in the frame's body, copied nowhere. The pointers
  // stay valid until the body is changed or the frame freed. MIMEType is a
  // zero-terminated byte string; Description is terminated inside the body
  // by the terminator of Encoding (one zero byte for 0 and 3, a zero 16-bit
  // unit for 1 and 2). A string that has no terminator inside the body is
  // reported as null, and Data is null when DataSize is 0.
  bool GetCoverPictureInfoPointer(int FrameIndex, const std::uint8_t*& Data, std::int64_t& DataSize,
                                  const char*& MIMEType, const std::uint8_t*& Description, int& Encoding,
                                  int& CoverType);
  // The whole of PictureStream, whatever its position.
  bool SetCoverPictureFromStream(int FrameIndex, const std::u16string& Description, TStream& PictureStream,
                                 const std::u16string& MIMEType, int CoverType);
  bool SetCoverPictureFromStream(const std::u16string& FrameID, const std::u16string& Description,
                                 TStream& PictureStream, const std::u16string& MIMEType, int CoverType);
  // False, the body unchanged, when the file cannot be read.
  bool SetCoverPictureFromFile(int FrameIndex, const std::u16string& Description,
                               const std::u16string& PictureFileName, const std::u16string& MIMEType, int CoverType);
  bool SetCoverPictureFromFile(const std::u16string& FrameID, const std::u16string& Description,
                               const std::u16string& PictureFileName, const std::u16string& MIMEType, int CoverType);
  // The list index of the CoverArtIndex-th APIC frame (from 0), or -1.
  int GetFrameIndexOfCoverArtIndex(int CoverArtIndex) const;

  // --- Custom and numeric frames ---------------------------------------------
  // The library's own frames: "SEBR" (10 zero bytes, then the bit rate as
  // "~" and a decimal number, one byte per character), "SESC" (the sample
  // cache, TID3v2SampleCache in ID3v2SampleCache.h, behind a small header and
  // stored compressed) and "SEFC" (encoding byte 0, the frame count as decimal
  // text). Then the album colours (two LE32 values), the play counter (PCNT,
  // big-endian, any length read), the length text (TLEN, read with GetText),
  // AENC, OWNE and the raw body. Numbers are read without the locale.
  double GetSEBR(int FrameIndex);
  double GetSEBR(const std::u16string& FrameID);
  std::u16string GetSEBRString(int FrameIndex);
  bool SetSEBR(int FrameIndex, const std::u16string& BitRateStr);
  bool SetSEBR(const std::u16string& FrameID, const std::u16string& BitRateStr);
  // Decompresses (when compressed or ForceDecompression) and resynchronises
  // the frame in place. Version and Channels stay as they were for a bad
  // index or an empty body; a body without the header gives 1 and 2.
  std::vector<std::uint8_t> GetSampleCache(int FrameIndex, bool ForceDecompression, std::uint8_t& Version,
                                           int& Channels);
  bool SetSampleCache(int FrameIndex, const std::vector<std::uint8_t>& SESC, int Channels);
  // -1 for a bad index or an empty body, 0 for text that is no 32-bit number.
  std::int64_t GetSEFC(int FrameIndex);
  bool SetSEFC(int FrameIndex, std::int64_t SEFC);
  bool GetAlbumColors(int FrameIndex, std::uint32_t& TitleColor, std::uint32_t& TextColor);
  bool GetAlbumColors(const std::u16string& FrameID, std::uint32_t& TitleColor, std::uint32_t& TextColor);
  bool SetAlbumColors(int FrameIndex, std::uint32_t TitleColor, std::uint32_t TextColor);
  bool SetAlbumColors(const std::u16string& FrameID, std::uint32_t TitleColor, std::uint32_t TextColor);
  std::uint32_t GetPlayCount(int FrameIndex);
  std::uint32_t GetPlayCount(const std::u16string& FrameID);
  bool SetPlayCount(int FrameIndex, std::uint32_t PlayCount);
  bool SetPlayCount(const std::u16string& FrameID, std::uint32_t PlayCount);
  bool SetTLEN(int FrameIndex, std::int32_t TLEN);
  bool SetTLEN(const std::u16string& FrameID, std::int32_t TLEN);
  // AENC: owner (single-byte text, zero terminated), preview start and length
  // (BE16), then the encryption info bytes, which the getter returns.
  std::vector<std::uint8_t> GetAENC(int FrameIndex, std::u16string& OwnerIdentifier, std::uint16_t& PreviewStart,
                                    std::uint16_t& PreviewLength);
  std::vector<std::uint8_t> GetAENC(const std::u16string& FrameID, std::u16string& OwnerIdentifier,
                                    std::uint16_t& PreviewStart, std::uint16_t& PreviewLength);
  bool SetAENC(int FrameIndex, const std::u16string& OwnerIdentifier, std::uint16_t PreviewStart,
               std::uint16_t PreviewLength, const std::vector<std::uint8_t>& EncryptionInfo);
  bool SetAENC(const std::u16string& FrameID, const std::u16string& OwnerIdentifier, std::uint16_t PreviewStart,
               std::uint16_t PreviewLength, const std::vector<std::uint8_t>& EncryptionInfo);
  // OWNE: encoding byte, price (single-byte text, zero terminated), the date
  // of purchase as eight characters YYYYMMDD, the seller in the encoding. The
  // setters write the seller as UTF-16 with the mark FF FE and no terminator;
  // the string form writes DateOfPurchase as given, whatever its length.
  bool GetOWNE(int FrameIndex, std::u16string& PricePaid, std::u16string& DateOfPurchase, std::u16string& Seller);
  bool GetOWNE(const std::u16string& FrameID, std::u16string& PricePaid, std::u16string& DateOfPurchase,
               std::u16string& Seller);
  bool GetOWNE(int FrameIndex, std::u16string& PricePaid, TDateTime& DateOfPurchase, std::u16string& Seller);
  bool GetOWNE(const std::u16string& FrameID, std::u16string& PricePaid, TDateTime& DateOfPurchase,
               std::u16string& Seller);
  bool SetOWNE(int FrameIndex, const std::u16string& PricePaid, const std::u16string& DateOfPurchase,
               const std::u16string& Seller);
  bool SetOWNE(const std::u16string& FrameID, const std::u16string& PricePaid, const std::u16string& DateOfPurchase,
               const std::u16string& Seller);
  // False for a date outside the years 1 to 9999.
  bool SetOWNE(int FrameIndex, const std::u16string& PricePaid, TDateTime DateOfPurchase,
               const std::u16string& Seller);
  bool SetOWNE(const std::u16string& FrameID, const std::u16string& PricePaid, TDateTime DateOfPurchase,
               const std::u16string& Seller);
  // The whole body as stored.
  std::vector<std::uint8_t> GetBytes(int FrameIndex);

  // --- User-defined text and URL link frames ---------------------------------
  // TXXX: encoding byte, description, values. The values come joined by
  // CR LF and trimmed when Root->TrimText; descriptions are never trimmed.
  std::u16string GetUserDefinedTextInformation(int FrameIndex, std::u16string& Description);
  // The first TXXX with that description; CaseSensitive false folds only the
  // ASCII letters.
  std::u16string GetUserDefinedTextInformation(const std::u16string& Description, bool CaseSensitive);
  bool GetUserDefinedTextInformationMultiple(int FrameIndex, std::u16string& Description, TStrings& List);
  // Without such a frame: false, List empty, Description left as it was.
  bool GetUserDefinedTextInformationMultiple(const std::u16string& FrameID, std::u16string& Description,
                                             TStrings& List);
  bool SetUserDefinedTextInformation(int FrameIndex, const std::u16string& Description, const std::u16string& Text,
                                     TID3v2TextEncoding TextEncoding);
  bool SetUserDefinedTextInformation(const std::u16string& FrameID, const std::u16string& Description,
                                     const std::u16string& Text, TID3v2TextEncoding TextEncoding);
  bool SetUserDefinedTextInformationMultiple(int FrameIndex, const std::u16string& Description, const TStrings& List,
                                             TID3v2TextEncoding TextEncoding);
  bool SetUserDefinedTextInformationMultiple(const std::u16string& FrameID, const std::u16string& Description,
                                             const TStrings& List, TID3v2TextEncoding TextEncoding);
  bool SetTXXX(int Index, const std::u16string& Description, const std::u16string& Text,
               TID3v2TextEncoding TextEncoding);
  // The TXXX lookups and by-description setters compare descriptions in
  // Unicode upper case; the setters write the caller's description and append
  // a TXXX when none matches. The Find functions give the frame index or -1.
  int FindTXXXByDescription(const std::u16string& Description, std::u16string& Text);
  int FindTXXXByDescriptionMultiple(const std::u16string& Description, TStrings& List);
  bool SetTXXXByDescription(const std::u16string& Description, const std::u16string& Text,
                            TID3v2TextEncoding TextEncoding);
  bool SetTXXXByDescriptionMultiple(const std::u16string& Description, const TStrings& List,
                                    TID3v2TextEncoding TextEncoding);
  // The first frame with that ID whose body begins with an encoding byte and
  // exactly that description; -1 when none.
  int FindCustomFrame(const std::u16string& FrameID, const std::u16string& Description);
  // WXXX: encoding byte, description, URL (one byte per character, never
  // trimmed). Descriptions compare exactly.
  std::u16string GetUserDefinedURLLink(int FrameIndex, std::u16string& Description);
  std::u16string GetUserDefinedURLLink(const std::u16string& FrameID, std::u16string& Description);
  int FindUserDefinedURLLinkByDescription(const std::u16string& Description, std::u16string& URL);
  bool SetUserDefinedURLLink(int FrameIndex, const std::u16string& URL, const std::u16string& Description,
                             TID3v2TextEncoding TextEncoding);
  bool SetUserDefinedURLLink(const std::u16string& FrameID, const std::u16string& URL,
                             const std::u16string& Description, TID3v2TextEncoding TextEncoding);
  bool SetUserDefinedURLLinkByDescription(const std::u16string& Description, const std::u16string& URL,
                                          TID3v2TextEncoding TextEncoding);

  // --- Comments, lyrics, terms of use, objects, private frames --------------
  // COMM and USLT: encoding byte, language (three raw bytes), description,
  // text. Only the first text is read; nothing is trimmed. SetComment and
  // SetLyrics write UTF-16.
  std::u16string GetContent(int FrameIndex, TLanguageID& LanguageID, std::u16string& Description);
  std::u16string GetContent(const std::u16string& FrameID, TLanguageID& LanguageID, std::u16string& Description);
  bool SetContent(int FrameIndex, const std::u16string& Content, const TLanguageID& LanguageID,
                  const std::u16string& Description, TID3v2TextEncoding TextEncoding);
  bool SetContent(const std::u16string& FrameID, const std::u16string& Content, const TLanguageID& LanguageID,
                  const std::u16string& Description, TID3v2TextEncoding TextEncoding);
  std::u16string GetComment(int FrameIndex, TLanguageID& LanguageID, std::u16string& Description);
  std::u16string GetComment(const std::u16string& FrameID, TLanguageID& LanguageID, std::u16string& Description);
  bool SetComment(int FrameIndex, const std::u16string& Comment, const TLanguageID& LanguageID,
                  const std::u16string& Description);
  bool SetComment(const std::u16string& FrameID, const std::u16string& Comment, const TLanguageID& LanguageID,
                  const std::u16string& Description);
  // The first COMM whose description matches in Unicode upper case (the
  // language is not compared); the frame index or -1.
  int FindCommentByDescription(const std::u16string& Description, TLanguageID& LanguageID, std::u16string& Comment);
  // Rewrites that COMM with the new language and the caller's description, or
  // appends one.
  bool SetCommentByDescription(const std::u16string& Description, const TLanguageID& LanguageID,
                               const std::u16string& Comment);
  std::u16string GetLyrics(int FrameIndex, TLanguageID& LanguageID, std::u16string& Description);
  std::u16string GetLyrics(const std::u16string& FrameID, TLanguageID& LanguageID, std::u16string& Description);
  bool SetLyrics(int FrameIndex, const std::u16string& Lyrics, const TLanguageID& LanguageID,
                 const std::u16string& Description);
  bool SetLyrics(const std::u16string& FrameID, const std::u16string& Lyrics, const TLanguageID& LanguageID,
                 const std::u16string& Description);
  // USER: encoding byte, language, terms of use (written as UTF-16).
  std::u16string GetUSER(int FrameIndex, TLanguageID& LanguageID);
  std::u16string GetUSER(const std::u16string& FrameID, TLanguageID& LanguageID);
  bool SetUSER(int FrameIndex, const TLanguageID& LanguageID, const std::u16string& TermsOfUse);
  bool SetUSER(const std::u16string& FrameID, const TLanguageID& LanguageID, const std::u16string& TermsOfUse);
  // GEOB: encoding byte, MIME type (one byte per character), file name,
  // content description, then the object's bytes, which the getter returns.
  // The setter always writes the strings as UTF-16.
  std::vector<std::uint8_t> GetGEOB(int FrameIndex, std::u16string& MIMEType,
                                    std::u16string& EncapsulatedObjectFilename, std::u16string& ContentDescription);
  std::vector<std::uint8_t> GetGEOB(const std::u16string& FrameID, std::u16string& MIMEType,
                                    std::u16string& EncapsulatedObjectFilename, std::u16string& ContentDescription);
  bool SetGEOB(int FrameIndex, const std::u16string& MIMEType, const std::u16string& EncapsulatedObjectFilename,
               const std::u16string& ContentDescription, const std::vector<std::uint8_t>& EncapsulatedObject);
  bool SetGEOB(const std::u16string& FrameID, const std::u16string& MIMEType,
               const std::u16string& EncapsulatedObjectFilename, const std::u16string& ContentDescription,
               const std::vector<std::uint8_t>& EncapsulatedObject);
  // Private bodies "iXML" 00 UTF-8 text 00 and "XMP" 00 text (one byte per
  // character) 00 00, in a frame the caller chooses. The getters do not check
  // the owner (TID3v2Frame::IsiXML and IsXMP do); the ID forms of the setters
  // only rewrite an existing frame and never add one.
  std::u16string GetiXML(int FrameIndex);
  std::u16string GetiXML(const std::u16string& FrameID);
  std::u16string GetXMP(int FrameIndex);
  std::u16string GetXMP(const std::u16string& FrameID);
  bool SetiXML(int FrameIndex, const std::u16string& XMLText);
  bool SetiXML(const std::u16string& FrameID, const std::u16string& XMLText);
  bool SetXMP(int FrameIndex, const std::u16string& XMPText);
  bool SetXMP(const std::u16string& FrameID, const std::u16string& XMPText);

  // --- Ratings, identifiers, lists -------------------------------------------
  // POPM: e-mail (one byte per character, zero terminated), rating byte,
  // play counter (big-endian, any length read, left out when 0). E-mails
  // compare exactly.
  bool GetPopularimeter(int FrameIndex, std::u16string& Email, std::uint8_t& Rating, std::uint32_t& PlayCounter);
  // The index of the first POPM frame with that e-mail, or -1.
  int FindPopularimeter(const std::u16string& Email, std::uint8_t& Rating, std::uint32_t& PlayCounter);
  // Leaves the body position at the end of the body.
  bool SetPopularimeter(int FrameIndex, const std::u16string& Email, std::uint8_t Rating, std::uint32_t PlayCounter);
  // The first POPM frame with that e-mail, else a new one.
  bool SetPopularimeterByEmail(const std::u16string& Email, std::uint8_t Rating, std::uint32_t PlayCounter);
  // UFID: owner (one byte per character, zero terminated), identifier bytes.
  // GetUFID leaves out the zero bytes of the identifier.
  std::u16string GetUFID(int FrameIndex, std::u16string& OwnerIdentifier);
  std::u16string GetUFID(const std::u16string& FrameID, std::u16string& OwnerIdentifier);
  std::vector<std::uint8_t> GetUFIDBytes(int FrameIndex, std::u16string& OwnerIdentifier);
  // Owners compare without regard to case; -1 when none matches.
  int FindUFIDByOwnerIdentifier(const std::u16string& OwnerIdentifier, std::u16string& Identifier);
  bool SetUFID(int FrameIndex, const std::u16string& OwnerIdentifier, const std::u16string& Identifier);
  bool SetUFID(const std::u16string& FrameID, const std::u16string& OwnerIdentifier, const std::u16string& Identifier);
  bool SetUFIDByOwnerIdentifier(const std::u16string& OwnerIdentifier, const std::u16string& Identifier);
  // List frames (TIPL, TMCL, IPLS or any other ID): encoding byte, then name
  // and value strings in turn. The text is "name=value" lines joined by CR LF;
  // a list holds one such line per pair.
  std::u16string GetListFrameText(int FrameIndex);
  bool GetListFrame(int FrameIndex, TStrings& List);
  bool GetListFrame(const std::u16string& FrameID, TStrings& List);
  bool SetListFrame(int Index, const TStrings& List, TID3v2TextEncoding TextEncoding);
  bool SetListFrame(const std::u16string& FrameID, const TStrings& List, TID3v2TextEncoding TextEncoding);

  // --- Chapters and whole-list rebuild ---------------------------------------
  // The first chapter frame of this list (not of sub-frame lists) with that
  // element ID, compared exactly; -1 when none.
  int FindChapterElementID(const std::u16string& ChapterElementID) const;
  // Rebuilds every chapter and table-of-contents body from its fields and
  // sub-frames, deepest first. Saving writes bodies only: call this after
  // changing chapter fields.
  void SetAllFrameDataStreams();

 protected:
  // The frame at FrameIndex, null outside the list.
  TID3v2Frame* FrameAt(int FrameIndex) const;
  // The ID form of a getter: the first frame with that ID, or -1.
  int IndexForGet(const std::u16string& FrameID) const { return FrameExists(FrameID); }
  // The ID form of a setter: the first frame with that ID, else a new one.
  int IndexForSet(const std::u16string& FrameID);
  // The frame a setter rewrites, its body emptied; null for a bad index.
  TID3v2Frame* BeginSet(int FrameIndex);
  bool TrimTextSetting() const;
  // The frame a getter reads, its body at position 0; null for a bad index or
  // an empty body.
  TID3v2Frame* BeginGet(int FrameIndex) const;
  // Rewrites a frame's whole body with write(body); false for a bad index or
  // when writing fails. The body is left at position 0.
  template <typename Write>
  bool RewriteBody(int FrameIndex, Write&& write) {
    TID3v2Frame* frame = BeginSet(FrameIndex);
    if (!frame) return false;
    bool ok = true;
    try {
      write(frame->Stream);
    } catch (...) {
      ok = false;
    }
    frame->Stream.SetPosition(0);
    return ok;
  }

 private:
  bool FNested;
};

}  // namespace tags
