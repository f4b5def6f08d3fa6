// Village names, made of syllables drawn from the village's own seeded source, so that a village is called
// the same whichever chunk meets it first. Some get a fixed beginning or ending; a lone house says what it
// is.
#pragma once

#include <string>

#include "engine/core/random.h"
#include "engine/core/translation.h"
#include "mods/tarrowfold/village_design.h"

namespace tessalune::tarrowfold::namegen {

constexpr std::string_view prefixes[] = {"ac", "ast", "lang", "pen", "shep", "ship"};

// Repeated entries come up more often.
constexpr std::string_view suffixes[] = {
    "beck", "ey",  "ay",    "bury",  "burgh", "brough", "by",    "by",    "caster",  "cester", "cum",
    "den",  "don", "field", "firth", "ford",  "ham",    "ham",   "ham",   "hope",    "ing",    "kirk",
    "hill", "law", "leigh", "mouth", "ness",  "pool",   "shaw",  "stead", "ster",    "tun",    "ton",
    "ton",  "ton", "ton",   "wold",  "worth", "worthy", "ville", "river", "forrest", "lake",
};

// The syllables, each as often as it should come up.
constexpr std::string_view silben[] = {
    "i",    "gu",   "vi",     "fi",  "wal", "e",    "ers", "tha",  "en",     "erm",  "er",  "dale", "wor",
    "ham",  "sa",   "on",     "al",  "ton", "ja",   "ne",  "nu",   "la",     "rin",  "tan", "cor",  "gar",
    "gle",  "za",   "spring", "er",  "rad", "on",   "ey",  "glen", "ko",     "tin",  "at",  "pa",   "ed",
    "hol",  "ash",  "bur",    "ast", "do",  "tu",   "ne",  "den",  "ley",    "lo",   "mi",  "ke",   "rom",
    "ya",   "to",   "ley",    "ter", "lan", "is",   "va",  "nav",  "ol",     "sta",  "ho",  "nor",  "an",
    "e",    "por",  "hal",    "ock", "al",  "to",   "te",  "us",   "ca",     "mill", "gre", "est",  "an",
    "war",  "y",    "si",     "ru",  "wil", "bo",   "ros", "ma",   "cotton", "lu",   "ew",  "ki",   "na",
    "u",    "so",   "sa",     "ash", "on",  "sta",  "ber", "la",   "org",    "bal",  "lo",  "or",   "ste",
    "lin",  "a",    "dun",    "ad",  "dal", "re",   "al",  "oak",  "a",      "in",   "se",  "ny",   "sel",
    "du",   "hol",  "har",    "val", "wen", "em",   "fen", "li",   "me",     "ham",  "jo",  "as",   "go",
    "pe",   "wi",   "don",    "lea", "nor", "win",  "wa",  "ing",  "ran",    "ga",   "mar", "mo",   "sen",
    "mil",  "palm", "le",     "ta",  "it",  "o",    "so",  "ve",   "po",     "mer",  "nor", "ro",   "ton",
    "ven",  "ry",   "os",     "wes", "wor", "sal",  "win", "sto",  "sch",    "ta",   "lan", "shi",  "win",
    "gil",  "fern", "hel",    "ba",  "pen", "bi",   "hi",  "mer",  "le",     "eld",  "mu",  "bro",  "da",
    "ber",  "ra",   "in",     "so",  "bu",  "ow",   "rid", "kel",  "di",     "ni",   "ley", "wyn",  "no",
    "re",   "ti",   "in",     "ith", "ly",  "ro",   "sel", "wood", "ay",     "ald",  "fo",  "ma",   "cal",
    "lor",  "ryn",  "co",     "mar", "am",  "vale", "to",  "moor", "den",    "bel",  "ren", "en",   "li",
    "kir",  "tor",  "ot",     "ri",  "ia",  "fa",   "ab",  "ha",   "ar",     "ra",   "ge",  "wol",  "om",
    "ba",   "mo",   "be",     "we",  "mon", "ea",   "son", "ren",  "dal",    "den",  "na",  "nes",  "fe",
    "ur",   "ven",  "ce",     "ar",  "av",  "el",   "ne",  "da",   "wen",    "ard",  "li",  "de",   "ar",
    "wood", "es",   "mor",    "lo",  "he",  "el",   "sta", "ri",   "fal",
};

/// Two to five syllables, perhaps with a beginning or an ending; the first letter upper-case.
std::string generate_village_name(Random& source);

/// The name of a village, or of a lone house with a word for its building. The first draws of `source`.
std::string generate_village_name_with_prefix(Random& source, const village_records::VillageRecord& village,
                                              const VillageDesign& design, const Translator& translate);

}  // namespace tessalune::tarrowfold::namegen
