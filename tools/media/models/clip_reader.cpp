/*
 * Reads a clip's frame range and turns its lines into tracks, one for each bone that moves.
 * read_course parses a line once, and add_tracks copies the result for each bone named, adding a
 * mirrored copy when the name stands for a right and left pair.
 */
#include "tools/media/models/clip_reader.h"

#include <algorithm>

#include <fmt/core.h>

#include "tools/media/models/words.h"

namespace tessalune::media {
namespace {

constexpr int last_possible_frame = 10'000;
constexpr double percent = 0.01;

// A track and the one setting that matters only while its mirrored twin is made.
struct Course {
    Track track;
    bool alternate = false;
};

// The position in the list becomes the Channel, so the names must keep the order of its
// enumerators.
Channel read_channel(const Statement& line) {
    constexpr std::array names = {"turn", "move", "grow"};
    const auto found = std::ranges::find(names, line.keyword);
    if (found == names.end()) {
        line.fail(fmt::format("a clip holds turn, move and grow, not '{}'", line.keyword));
    }
    return Channel(found - names.begin());
}

// The word "25:90" sets the value 90 at time 0.25. A bare "90" means time 0, and since times must
// rise strictly, it can only be the first key.
void add_key(Track& track, const Statement& line, std::string_view word) {
    const size_t colon = word.find(':');
    const bool timed = colon != word.npos;
    const double time = timed ? line.to_number(word.substr(0, colon)) * percent : 0;
    if (time < 0 || time > 1 || (!track.keys.empty() && time <= track.keys.back().x)) {
        line.fail(fmt::format("the key '{}' is out of order, or not between 0 and 100", word));
    }
    track.keys.emplace_back(time, line.to_number(word.substr(timed ? colon + 1 : 0)));
}

Course read_course(const Statement& line) {
    Course course{.track = {.channel = read_channel(line), .axis = read_axis(line, 1)}};
    line.word(2);
    // Words 0 and 1 are the bones and the axis. A setting takes the word after it as its number,
    // hence the extra step of i; any word that is no setting must be a key.
    for (size_t i = 2; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        if (word == "wave") {
            course.track.amplitude = line.number(++i);
        } else if (word == "times") {
            course.track.cycles = line.number(++i);
        } else if (word == "late") {
            course.track.delay = line.number(++i) * percent;
        } else if (word == "evenly") {
            course.track.eased = false;
        } else if (word == "alternate") {
            course.alternate = true;
        } else {
            add_key(course.track, line, word);
        }
    }
    return course;
}

// The same course for the left twin of a bone, as a mirror shows it.
Track mirrored(const Course& course, int twin) {
    Track track = course.track;
    track.bone = twin;
    // With "late 25" and "alternate", the twin's delay is 0.25 + 0.5 = 0.75.
    track.delay += course.alternate ? 0.5 : 0;
    // A mirror across axis 0 reverses moves along that axis and turns about the other two. Other
    // moves, turns about axis 0 and growth stay as they are.
    if (track.channel == (track.axis == 0 ? Channel::move : Channel::turn)) {
        track.amplitude = -track.amplitude;
        for (glm::dvec2& key : track.keys) {
            key.y = -key.y;
        }
    }
    return track;
}

void add_tracks(Clip& clip, const Statement& line, const Model& model) {
    Course course = read_course(line);
    for (const std::string& name : split_at_commas(line.word(0))) {
        // An exact name wins. Otherwise "arm" stands for "arm.R" and "arm.L", and the course as
        // written is that of the right one.
        const int single = model.find_bone(name);
        course.track.bone = single >= 0 ? single : model.find_bone(name + ".R");
        if (course.track.bone < 0) {
            line.fail(fmt::format("'{}' has no bone '{}'", model.name, name));
        }
        clip.tracks.push_back(course.track);
        if (single < 0) {
            clip.tracks.push_back(mirrored(course, model.find_bone(name + ".L")));
        }
    }
}

}  // namespace

Clip read_clip(const Statement& statement, const Model& model) {
    statement.expect_words(3, 3);
    Clip clip{.name = statement.word(0), .first = statement.integer(1), .last = statement.integer(2)};
    if (clip.first < 0 || clip.last < clip.first || clip.last > last_possible_frame) {
        statement.fail(fmt::format("a clip runs forward, between frames 0 and {}", last_possible_frame));
    }
    // Clips may meet at a frame, as "stand 0 40" and "walk 40 60" do; the later one shows it.
    for (const Clip& other : model.clips) {
        // Only clips already in the model are compared, so the caller must add each before reading
        // the next. After "0 40", a clip "30 60" fails because 0 < 60 and 30 < 40.
        if (other.first < clip.last && clip.first < other.last) {
            statement.fail(fmt::format("these frames overlap those of '{}'", other.name));
        }
    }
    for (const Statement& line : statement.children) {
        add_tracks(clip, line, model);
    }
    return clip;
}

}  // namespace tessalune::media
