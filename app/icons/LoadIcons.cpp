/*
 * Walks the fixed load order once and appends each step's icon to whichever list the step names.
 */
#include "LoadIcons.h"

#include "IconLoaderGR32FIHQ.h"

void LoadIcons(TImageList& imageListFiles, TImageList& imageListToolBar) {
  try {
    for (const TIconLoadStep& step : kIconLoadOrder)
      AddIconToImageList(QString::fromLatin1(step.Name),
                         step.List == ilkFiles ? imageListFiles : imageListToolBar, step.SourceSize);
  } catch (...) {
  }
}
