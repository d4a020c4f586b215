/* Gives the section "Shared" whole pages of its own, after .data, so that
   the layer can map a file over exactly its pages. EXTERN pulls in the
   code that does it from the layer's library. */
EXTERN(dawnrig_shared_section_map)
SECTIONS
{
  Shared ALIGN(CONSTANT(MAXPAGESIZE)) :
  {
    dawnrig_shared_section_begin = .;
    KEEP(*(Shared))
    . = ALIGN(CONSTANT(MAXPAGESIZE));
    dawnrig_shared_section_end = .;
  }
}
INSERT AFTER .data;
