// Records that live as long as the process by design: memory managers and what they intern, the
// assemblies, images and classes the tests load, the generic containers read from their tables,
// and the engine's process-wide records from start-up (the threads it attached, their objects).
// Leaks of anything else, such as a transient parse that is not released, still fail the
// run.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_mem_manager_new\n"
           "leak:get_mem_manager_for_alcs\n"
           "leak:vorn_metadata_get_canonical_generic_inst\n"
           "leak:vorn_metadata_lookup_generic_class\n"
           "leak:vorn_metadata_get_canonical_aggregate_modifiers\n"
           "leak:vorn_metadata_get_inflated_signature\n"
           "leak:vorn_jit_init_version\n"
           "leak:vorn_thread_internal_attach\n"
           "leak:vorn_alloc_static_data\n";
}
