// The minor collector operations table, zero until an initialiser fills it.
#include "sgen/spaces/sgen-minor-collector.h"

SgenMinorCollector sgen_minor_collector;
