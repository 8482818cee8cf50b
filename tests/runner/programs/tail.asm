; tail.asm: the tail probe. Writes the command-tail length byte and the tail
; up to and with its CR to standard output, then exits with 0. The same probe
; runs in DOSBox, so the tests hold quillrun's tail against a real DOS's.
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

tail_length equ 0x80

start:
    mov si, tail_length           ; DS = program prefix
    lodsb
    put_al
.next:
    lodsb
    mov bl, al
    put_al
    cmp bl, 13
    je .done
    cmp si, 0x100
    jb .next
.done:
    exit_with 0
%include "mz_end.inc"
