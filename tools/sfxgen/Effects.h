#pragma once
// The one-shot sound effects of the game, each synthesised from scratch.
#include "tools/sfxgen/Synth.h"

namespace sfx {

Track Footstep(int variant);   ///< soft shoe on a wooden floor, heel then toe
Track PickUp();                ///< a bright rising "bloop" with a little grab rustle
Track Drop();                  ///< a falling "whomp" and a small bounce
Track LevelWin();              ///< brass fanfare up to a held major chord with sparkles
Track LevelLose();             ///< comic descending "wah wah wah waaah"
Track UITap();                 ///< a soft wooden tick
Track UIWin();                 ///< a rising glissando of bells
Track UICoin();                ///< the two-tone coin chime
Track TutorialStep();          ///< a marimba "ding-ding" a fourth apart
Track UIOffer();               ///< magic whoosh with an arpeggiated major-seventh shimmer
Track UIScale();               ///< a springy pop-up swoosh
Track Bump(int variant);       ///< a cartoon bonk
Track GlassShatter();          ///< a crack and a shower of tinkling shards
Track WoodShatter();           ///< splintering crack and wooden pieces knocking down
Track MetalShatter();          ///< an inharmonic clang and rattling bits
Track GenericShatter();        ///< a crunch with scattering debris
Track Hit(int variant);        ///< a punchy knock-out thwack
Track Impact(int variant);     ///< a muffled body thud
Track PropAlarm();             ///< a friendly two-tone "ding-dong" alert

}  // namespace sfx
