; main_loop.asm: the polling loop, the key dispatch and the way out.
cpu 8086

main_loop:
    jmp main_loop

; exit_program: prints a "$"-terminated text and ends the program.
;   in:  AL = exit code, DX = text (DS = CS)
exit_program:
    push ax
    mov ah, 0x09
    int 0x21
    pop ax
    mov ah, 0x4C
    int 0x21

leave:
line_up:
line_down:
page_up:
page_down:
home_key:
end_key:
show_help:
next_link:
previous_link:
follow_link:
go_back:
print_text:
draw_lines:
export_text:
    ret
