// The --attributes mode of vorn-metadump: the custom attributes of every member of an image.
#pragma once

struct VornImage;

// Prints each member's attributes with their class, constructor and value blob, and their fixed
// and named arguments decoded. Answers the exit status.
int vorn_metadump_attributes(VornImage *image);
