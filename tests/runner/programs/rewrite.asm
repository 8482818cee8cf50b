; rewrite.asm: code that writes code, chosen by the first character of the
; command tail; each case writes what the rewritten code returns to standard
; output and exits with 0.
;   "l": loads routines over one another (rep movsb), each of eight bytes but
;        of a different number of instructions, and calls each twice;
;   "p": patches an instruction of another block (first its operand, then
;        two one-byte instructions into one of two bytes) and calls it;
;   "s": reads a key and writes it out, then a block that rewrites its next
;        instruction, with no jump between.
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

tail_text     equ 0x81
routine_bytes equ 8
patch_rounds  equ 5

start:
    mov bl, [tail_text]           ; DS = program prefix
    push cs
    pop ds
    push cs
    pop es
    cld
    cmp bl, 'l'
    je load_routines
    cmp bl, 'p'
    je patch_routine
    cmp bl, 's'
    je rewrite_next
    exit_with 1

; load_routines: each routine in turn copied over target, then called twice.
load_routines:
    mov bp, routines
.next:
    mov si, [ds:bp]               ; BP would address the stack segment
    or si, si
    jz done
    mov di, target
    mov cx, routine_bytes
    rep movsb
    call target
    put_al
    call target
    put_al
    add bp, 2
    jmp .next

; patch_routine: the operand of the first instruction of patched, then its
; two NOPs turned into one INC AL.
patch_routine:
    mov cx, patch_rounds
    mov bl, 'a'
.round:
    mov [patched + 1], bl
    call patched
    put_al
    inc bl
    loop .round
    mov word [patched + 2], 0xC0FE ; inc al
    call patched
    put_al
    jmp done

; rewrite_next: the store and the instruction it rewrites in one block.
rewrite_next:
    mov ah, key_read
    int 16h
    put_al
    mov cx, 3
.again:
    mov byte [.load + 1], 'S'
.load:
    mov al, 'x'
    put_al
    mov byte [.load + 1], 'x'
    loop .again
    jmp done

done:
    exit_with 0

routines: dw routine_a, routine_b, routine_c, routine_a, 0

; Routines of routine_bytes bytes each: 7, 4 and 6 instructions.
routine_a:
    mov al, 'A'
    nop
    nop
    nop
    nop
    nop
    ret
routine_b:
    mov al, 'B'
    mov bx, 0x0201
    inc al
    ret
routine_c:
    mov al, 'X'
    xor bl, bl
    nop
    nop
    nop
    ret

target:
    times routine_bytes db 0xCC

patched:
    mov al, 'a'
    nop
    nop
    ret
%include "mz_end.inc"
