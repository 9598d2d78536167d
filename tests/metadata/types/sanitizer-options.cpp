// Records that live as long as the process by design: memory managers and what they intern, the
// assemblies, images and classes the tests load, and the generic containers read from their
// tables. Leaks of anything else, such as a transient parse that is not released, still fail the
// run.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_mem_manager_new\n"
           "leak:get_mem_manager_for_alcs\n"
           "leak:vorn_metadata_get_canonical_generic_inst\n"
           "leak:vorn_metadata_lookup_generic_class\n"
           "leak:vorn_metadata_get_canonical_aggregate_modifiers\n"
           "leak:vorn_metadata_get_inflated_signature\n";
}
