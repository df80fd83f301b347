// A gallery's work, apart from its window: the search over its own copy of the chosen source, the images
// found (all of them, and those the filter shows), saving many at once, the list as a file, and what
// runs, what was asked to stop and what the user is told. It shows nothing and asks nothing: the window
// chooses the folders and files, shows the texts and boxes, and lets this do the rest. The search and
// saving run on threads of their own and hand their results to this one's through its event loop.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/found_image.h"
#include "engine/search_options.h"
#include "engine/search_state.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "platform/picture/picture_mime.h"
#include "windows/gallery/gallery_look.h"
#include "windows/viewer/save_image.h"

namespace frontend {
struct SaveManyResult;
struct SourcedImage;
}  // namespace frontend

namespace gallery {

class GalleryModel;
class RepeatFinder;
class ShownImages;
class ThumbnailLoader;

// The steps of the search's progress bar.
inline constexpr int kProgressSteps = 1000;

// What the user is told at the end of saving or of writing the list: a message to show in a box, or
// only a status line (`boxed` false).
struct GalleryNotice {
    enum class Tone { Information, Warning };
    QString text;
    Tone tone = Tone::Information;
    bool boxed = true;
};

class GallerySession : public QObject {
    Q_OBJECT

  public:
    // A session over the program's chosen source, searched with `options`; it keeps its own copy of the
    // source's path, length and save count, so choosing another source in the main window changes
    // nothing here. `look` says how thumbnails are made. Nothing is searched until runSearch.
    GallerySession(const engine::SearchState& program, const engine::SearchOptions& options,
                   GalleryLook look = {}, QObject* parent = nullptr);
    // A session over several files and folders, searched in turn with `options`: each file named, and
    // every regular file under each folder named, as imsift-scan -r walks it; the images of each name
    // their source.
    GallerySession(std::vector<std::string> sources, const engine::SearchOptions& options,
                   GalleryLook look = {}, QObject* parent = nullptr);
    ~GallerySession() override;

    // Counts as running (the search, saving, a viewer) for as long as it lives; the last to end after
    // close() makes the session emit finished().
    class Busy {
      public:
        explicit Busy(GallerySession& session);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        GallerySession& m_session;
    };

    // The source's path, and the numbering its viewers' Save proposes names by: the program's running
    // number when the gallery opened, counted on here (in a session of several sources, none).
    const std::string& sourcePath() const { return m_sourcePath; }
    viewer::SaveNumbering numbering() { return {m_sourcePath, m_saveCount}; }
    // The files and folders a session of several sources searches; empty for a session of one.
    const std::vector<std::string>& sources() const { return m_operands; }
    bool searchesSeveral() const { return !m_operands.empty(); }
    // The numbering and the open file of the source `image` was found in, for a viewer of it: the
    // session's own in a session of one source; else that source's, opened at the first need and kept
    // while the session lives. Throws platform::FileError.
    struct SourceReading {
        viewer::SaveNumbering numbering;
        platform::BinaryFile& file;
    };
    SourceReading readingOf(const engine::FoundImage& image);
    // The path of the source `image` was found in.
    const std::string& sourcePathOf(const engine::FoundImage& image) const;
    const engine::SearchOptions& options() const { return m_options; }
    // The session's own reading of the source, open once the search has opened it.
    platform::BinaryFile& source() { return m_source; }
    // Every image found, in the order found, and those the filter shows.
    GalleryModel& images() const { return *m_images; }
    ShownImages& shown() const { return *m_shown; }
    ThumbnailLoader& loader() const { return *m_loader; }
    // Makes the thumbnails anew as `look` says, those in view first; nothing is made for the others
    // until they are seen.
    void setLook(const GalleryLook& look);

    // Starts searching the source and returns at once; images, status and progress come as the search
    // goes, and searchEnded once it has ended: finished, stopped (requestStop, close, or `outsideStop`,
    // asked on this thread, saying so) or failed.
    void startSearch(std::function<bool()> outsideStop = {});
    // Adds found images (from the search), in a session of several sources each of the source numbered
    // alongside it in `sources`.
    void addImages(std::vector<engine::FoundImage> images, const std::vector<std::uint32_t>& sources = {});
    // Adds the next source a session of several searches (from the search), before its images.
    void addSource(std::string path);
    // Starts telling repeats apart, off this thread, for the images found and those still to come; the
    // model learns them as they are told (repeatsTold). Nothing is read for it until this is asked.
    void findRepeats();
    // Sets the status line's text (from the search, the thumbnails, saving).
    void setStatus(const QString& text);
    // Sets the progress, 0 to 100.
    void setProgress(double percent);

    bool isSearching() const { return m_searching; }
    bool isSaving() const { return m_saving; }
    // Whether the running search, or saving, has been asked to stop.
    bool isStopRequested() const { return m_stopRequested; }
    // Whether nothing runs in the session: no search, no saving, no viewer.
    bool isIdle() const { return m_busy == 0; }
    bool isClosed() const { return m_closed; }
    // Whether the images can be saved or listed now (nothing else runs).
    bool canSave() const { return !m_searching && !m_saving; }
    // Asks the running search or saving to stop; returns false when nothing runs or a stop was asked.
    bool requestStop();
    // Ends the session: what runs is asked to stop, no more thumbnails are made for it; finished() is
    // emitted at once when nothing runs, else when the last of it ends.
    void close();

    // The folder saving proposes, as the viewer's Save does: the one this gallery last saved to, else
    // the source's; where files cannot be made there, the folder last saved to in `saves` (any window of
    // the run), the pictures folder or home.
    QString proposedFolder(const viewer::SaveSession& saves) const;
    // Starts saving `images` (which must stay found) into `folder` and returns at once; progress comes
    // as it goes, and savingEnded says how it went.
    void startSaving(const std::vector<const engine::FoundImage*>& images, const QString& folder);
    // The name the list proposes: the source's, with .tsv, in the folder saving would propose.
    QString proposedListName(const viewer::SaveSession& saves) const;
    // Writes `images` as files for another program to take (a copy, a drag), named as saving names them,
    // into a fresh folder of the work folder; a single picture's bytes come with it. Throws
    // platform::FileError.
    std::vector<platform::PictureFile> filesToShare(const std::vector<const engine::FoundImage*>& images);
    // Writes the shown images' list to `fileName` (its ending chooses the format) and says how it went.
    GalleryNotice exportList(const QString& fileName);

  signals:
    void statusChanged(const QString& text);
    // The progress bar's value out of its maximum.
    void progressChanged(int value, int maximum);
    // Images were added.
    void imagesAdded();
    // More images are known to repeat others, or not.
    void repeatsTold();
    // The search or saving started or ended, or a stop was asked.
    void activityChanged();
    void searchEnded();
    void savingEnded(const gallery::GalleryNotice& notice);
    // Emitted once the session has been closed and nothing of it runs any more.
    void finished();

  public:
    // The words for a file failure while saving, sharing or writing the list.
    QString failureText(const platform::FileError& error, const QString& what) const;

  private:
    // On this thread, once the search's thread has ended.
    void endSearch();
    // The search of several sources, on the search's thread: each in turn, then the words for them all.
    void searchSources();
    // The images `images` with their sources, read through `source` in a session of one source.
    std::vector<frontend::SourcedImage> sourced(const std::vector<const engine::FoundImage*>& images,
                                                platform::BinaryFile* source);
    // On this thread, once the saving's thread has ended with `result`.
    void endSaving(const frontend::SaveManyResult& result, std::int64_t total, const QString& folder);
    // Asks the threads to stop and waits for them.
    void joinWorkers();
    // Hands the repeat finder the images it has not been given yet, starting it first when it is wanted.
    void feedRepeatFinder();
    // Gives the model the next part of the classes the finder told, and queues the rest.
    void settleSomeRepeats();

    std::string m_sourcePath;
    std::int64_t m_sourceLength = 0;
    std::int16_t m_saveCount = 0;
    engine::SearchOptions m_options;
    platform::BinaryFile m_source;
    std::vector<std::string> m_operands;
    // Whether the list names each line's source, as imsift-scan's does for these operands.
    bool m_listsSources = false;
    // The sources of several that viewers read, by their number.
    struct OpenedSource {
        std::string path;
        std::int16_t saveCount = 0;
        platform::BinaryFile file;
    };
    std::map<std::uint32_t, std::unique_ptr<OpenedSource>> m_opened;
    std::unique_ptr<ThumbnailLoader> m_loader;
    std::unique_ptr<RepeatFinder> m_finder;
    bool m_repeatsWanted = false;
    std::size_t m_fedToFinder = 0;
    std::size_t m_sourcesToFinder = 0;
    std::deque<std::uint32_t> m_toldClasses;  // told by the finder, not yet given to the model
    std::size_t m_toldFrom = 0;               // the image the first of them belongs to
    GalleryModel* m_images = nullptr;
    ShownImages* m_shown = nullptr;
    QString m_lastFolder;
    std::function<bool()> m_outsideStop;
    std::atomic<bool> m_stopFlag{false};  // what the threads see of m_stopRequested
    std::thread m_searcher;
    std::thread m_saver;
    std::unique_ptr<Busy> m_searchBusy;
    std::unique_ptr<Busy> m_saveBusy;
    int m_busy = 0;
    bool m_searching = false;
    bool m_saving = false;
    bool m_stopRequested = false;
    bool m_closed = false;
};

}  // namespace gallery
