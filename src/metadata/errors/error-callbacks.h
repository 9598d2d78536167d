// Registration of the metadata layer's callbacks into the error records (utils/vorn-error):
// class, image and method names, and image-pool allocation for boxed records.
#pragma once

// Registers the table; called by vorn_images_init and vorn_metadata_init, repeatable.
void vorn_metadata_install_error_callbacks(void);
