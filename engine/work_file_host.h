// The host of the plain flow: each accepted image is copied into the one work file in strides
// that let the windows run, then shown (ShowBMP) before the search goes on. A window's host
// derives from it and shows the image; the search itself never writes the work file.
#pragma once

#include "engine/found_image.h"
#include "engine/search_host.h"
#include "engine/search_state.h"

namespace engine {

class WorkFileHost : public SearchHost {
  public:
    explicit WorkFileHost(SearchState& state) : m_state(state) {}

    // Extracts `image` into the work file and shows it.
    void imageFound(const FoundImage& image) override;
    // Closes and clears the work file, so nothing half-copied stays behind as if it were an image.
    void searchAbandoned() override;

    // Shows `image`, just written to the work file; returns when the user is done with it.
    virtual void ShowBMP(const FoundImage& image) = 0;

  protected:
    SearchState& state() const { return m_state; }

  private:
    SearchState& m_state;
};

}  // namespace engine
