; relocs.asm: a module with 300 relocations, its entry in a later segment and
; its own stack. The module starts with 299 relocated words that held
; 0, 3, 6, ...; the program writes CS, DS, ES, SS, SP and the memory top from
; the program prefix to standard output (low byte first), jumps through a far
; pointer whose segment is relocated, writes "J" and exits with 0.
cpu 8086
%define relocation_count 300
code_paragraph   equ 0x40
%define entry_segment    code_paragraph
%define stack_segment    0x30
%define stack_pointer    0x80
%define extra_min        0x40
%define extra_max        0x80
%include "mz_header.inc"
%include "dos.inc"

code_base equ code_paragraph * 16
memory_top equ 0x02

%assign n 1
%rep relocation_count - 1
reloc_ %+ n: dw (n - 1) * 3
%assign n n + 1
%endrep

    times code_base - ($ - module_start) db 0

; put_word: writes BX to standard output, low byte first; changes AX, DL.
%macro put_word 0
    mov al, bl
    put_al
    mov al, bh
    put_al
%endmacro

start:
    mov bx, cs
    put_word
    mov bx, ds
    put_word
    mov bx, es
    put_word
    mov bx, ss
    put_word
    mov bx, sp
    put_word
    mov bx, [memory_top]          ; DS = program prefix
    put_word
    jmp far [cs:far_target - code_base]
    exit_with 1
target:
    mov al, 'J'
    put_al
    exit_with 0

far_target: dw target - code_base
reloc_300:  dw code_paragraph
%include "mz_end.inc"
